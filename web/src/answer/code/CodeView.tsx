// Code and its spoken walkthrough, as two tabs (Arrow Left/Right switch between them).
import * as Tabs from "@radix-ui/react-tabs";
import { useEffect, useState } from "react";
import type { AnswerCode, SpokenWalkthrough } from "../../../../protocol/live";
import type { SettingsStore } from "../../bridge";
import type { CopyText } from "../clipboard";
import { CodeBlock, type CodingLanguageChoice } from "./CodeBlock";
import { useWalkthrough, type WalkthroughLoader } from "./useWalkthrough";
import { WalkthroughPanel } from "./WalkthroughPanel";

interface CodeViewProps {
  answerId: string;
  code: AnswerCode;
  walkthrough: SpokenWalkthrough | undefined;
  complete: boolean;
  loadWalkthrough?: WalkthroughLoader;
  languageChoice?: CodingLanguageChoice | null;
  store: SettingsStore;
  copy: CopyText;
}

export function CodeView(props: CodeViewProps) {
  const [tab, setTab] = useState("code");
  const { state, load } = useWalkthrough(
    props.answerId,
    props.walkthrough,
    props.complete,
    props.loadWalkthrough,
  );
  // Loaded once, the first time the tab is open on a complete answer without one.
  const needsLoad = tab === "walkthrough" && state.kind === "idle";
  useEffect(() => {
    if (needsLoad) load();
  }, [needsLoad, load]);

  return (
    <Tabs.Root className="code-view" value={tab} onValueChange={setTab}>
      <Tabs.List className="code-view__tabs" aria-label="Code view">
        <Tabs.Trigger className="code-view__tab" value="code">
          Code
        </Tabs.Trigger>
        <Tabs.Trigger className="code-view__tab" value="walkthrough">
          30s Spoken Walkthrough
        </Tabs.Trigger>
      </Tabs.List>
      <Tabs.Content value="code" className="code-view__panel">
        <CodeBlock
          content={props.code.content}
          language={props.code.language}
          languageChoice={props.languageChoice}
          store={props.store}
          copy={props.copy}
        />
      </Tabs.Content>
      <Tabs.Content value="walkthrough" className="code-view__panel code-view__panel--text">
        <WalkthroughPanel state={state} retry={load} />
      </Tabs.Content>
    </Tabs.Root>
  );
}
