// Beside the main area: the transcript, the chat and the reading view, one tab at a time. On a
// narrow window it covers the main area and Escape closes it.
import * as Tabs from "@radix-ui/react-tabs";
import { memo, useEffect, type RefObject } from "react";
import type { AnswerRecord, LiveState, Speaker } from "../live";
import { ChatPanel, sameEntries, type ChatEntry } from "./ChatPanel";
import type { SideTab } from "./layout";
import { ReadingPanel } from "./ReadingPanel";
import { TranscriptList } from "./TranscriptList";

export interface SidePanelProps {
  tab: SideTab;
  wide: boolean;
  onTab: (tab: SideTab) => void;
  onHide: () => void;
  turnOrder: LiveState["turnOrder"];
  turns: LiveState["turns"];
  onSwap: (turnId: string, speaker: Speaker) => void;
  chatEntries: readonly ChatEntry[];
  ended: boolean;
  onSend: (text: string) => void;
  chatInput: RefObject<HTMLTextAreaElement | null>;
  /** The displayed answer while the reading tab shows, else null. */
  readingAnswer: AnswerRecord | null;
}

const TABS: { value: SideTab; label: string }[] = [
  { value: "transcript", label: "Transcript" },
  { value: "chat", label: "Chat" },
  { value: "reading", label: "Reading" },
];

export const SidePanel = memo(
  function SidePanel(props: SidePanelProps) {
    const { wide, onHide } = props;
    useEffect(() => {
      if (wide) return;
      const onKey = (event: KeyboardEvent) => {
        if (event.key === "Escape" && !event.defaultPrevented) onHide();
      };
      window.addEventListener("keydown", onKey);
      return () => window.removeEventListener("keydown", onKey);
    }, [wide, onHide]);

    return (
      <aside className={`side-panel${wide ? "" : " side-panel--over"}`} aria-label="Side panel">
        <Tabs.Root value={props.tab} onValueChange={(value) => props.onTab(value as SideTab)}>
          <div className="side-head">
            <Tabs.List className="side-tabs" aria-label="Side panel">
              {TABS.map((tab) => (
                <Tabs.Trigger key={tab.value} value={tab.value} className="side-tab">
                  {tab.label}
                </Tabs.Trigger>
              ))}
            </Tabs.List>
            <button type="button" className="button small ghost" onClick={onHide}>
              Hide panel
            </button>
          </div>
          <Tabs.Content value="transcript" className="side-content">
            <TranscriptList turnOrder={props.turnOrder} turns={props.turns} onSwap={props.onSwap} />
          </Tabs.Content>
          {/* Kept mounted so a half-typed message survives a look at the transcript. */}
          <Tabs.Content value="chat" className="side-content" forceMount>
            <ChatPanel
              entries={props.chatEntries}
              ended={props.ended}
              onSend={props.onSend}
              inputRef={props.chatInput}
            />
          </Tabs.Content>
          <Tabs.Content value="reading" className="side-content">
            <ReadingPanel answer={props.readingAnswer} />
          </Tabs.Content>
        </Tabs.Root>
      </aside>
    );
  },
  // Chat entries are rebuilt each render; they count as the same while their records are.
  (before, after) =>
    (Object.keys(after) as (keyof SidePanelProps)[]).every((key) =>
      key === "chatEntries"
        ? sameEntries(before.chatEntries, after.chatEntries)
        : before[key] === after[key],
    ),
);
