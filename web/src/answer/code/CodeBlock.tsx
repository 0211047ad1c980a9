// The code tab: language, wrap toggle, copy, numbered and highlighted lines.
import { KEYS } from "../../bridge";
import { useMemo, useState } from "react";
import type { CodingLanguage } from "../../../../protocol/live";
import type { SettingsStore } from "../../bridge";
import type { CopyText } from "../clipboard";
import { Hint } from "../Hint";
import { useFlash } from "../useFlash";
import { highlightLines } from "./highlight";
import { KNOWN_LANGUAGES, LANGUAGE_LABELS, languageLabel, normaliseLanguage } from "./language";

export interface CodingLanguageChoice {
  onChange: (language: CodingLanguage) => void;
}

interface CodeBlockProps {
  content: string;
  language: string;
  languageChoice?: CodingLanguageChoice | null;
  store: SettingsStore;
  copy: CopyText;
}

export function CodeBlock({ content, language, languageChoice, store, copy }: CodeBlockProps) {
  const [wrap, setWrap] = useState(() => store.getItem(KEYS.codeWrap) === "on");
  const [copied, flash] = useFlash();
  const lines = useMemo(() => highlightLines(content, language), [content, language]);
  const normalised = normaliseLanguage(language);

  const toggleWrap = () => {
    const next = !wrap;
    setWrap(next);
    store.setItem(KEYS.codeWrap, next ? "on" : "off");
  };
  const copyCode = () => {
    copy(content).then(
      () => flash("Copied"),
      () => flash("Couldn’t copy"),
    );
  };

  return (
    <div className="code-block">
      <div className="code-block__bar">
        {languageChoice ? (
          <Hint text="Rewrite the answer in another language">
            <select
              className="code-block__language"
              aria-label="Code language"
              value={normalised}
              onChange={(event) => languageChoice.onChange(event.target.value as CodingLanguage)}
            >
              {!(KNOWN_LANGUAGES as readonly string[]).includes(normalised) && (
                <option value={normalised}>{languageLabel(language)}</option>
              )}
              {KNOWN_LANGUAGES.map((name) => (
                <option key={name} value={name}>
                  {LANGUAGE_LABELS[name]}
                </option>
              ))}
            </select>
          </Hint>
        ) : (
          <span className="code-block__language-label">{languageLabel(language)}</span>
        )}
        <span className="code-block__spacer" />
        <button
          type="button"
          className="answer-chip-button"
          aria-pressed={wrap}
          onClick={toggleWrap}
        >
          {wrap ? "Wrap" : "No wrap"}
        </button>
        <button type="button" className="answer-chip-button" onClick={copyCode}>
          {copied ?? "Copy"}
        </button>
      </div>
      <pre className={wrap ? "code-block__code code-block__code--wrap" : "code-block__code"}>
        <code data-language={normalised}>
          {lines.map((tokens, index) => (
            <span className="code-line" key={index}>
              <span className="code-line__number" aria-hidden="true">
                {index + 1}
              </span>
              <span className="code-line__text">
                {tokens.map((token, at) =>
                  token.kind === "plain" ? (
                    token.text
                  ) : (
                    <span key={at} className={`tok-${token.kind}`}>
                      {token.text}
                    </span>
                  ),
                )}
                {"\n"}
              </span>
            </span>
          ))}
        </code>
      </pre>
    </div>
  );
}
