// Small pieces of the answer body.
import type { AnswerContent } from "../../../protocol/live";
import { documentKindLabel } from "./labels";
import { RichText } from "./RichText";

export function Section({ label, children }: { label?: string; children: React.ReactNode }) {
  return (
    <section className="answer-section">
      {label && <h4 className="answer-label">{label}</h4>}
      {children}
    </section>
  );
}

export function BulletList({ items }: { items: readonly string[] }) {
  return (
    <ul className="answer-list">
      {items.map((item, index) => (
        <li key={index}>
          <RichText text={item} />
        </li>
      ))}
    </ul>
  );
}

export function DiffView({ diff }: { diff: string }) {
  return (
    <pre className="diff-view">
      {diff.split(/\r?\n/).map((line, index) => {
        let kind = "";
        if (line.startsWith("@@")) kind = "diff-line--hunk";
        else if (line.startsWith("+") && !line.startsWith("+++")) kind = "diff-line--added";
        else if (line.startsWith("-") && !line.startsWith("---")) kind = "diff-line--removed";
        return (
          <span key={index} className={`diff-line ${kind}`}>
            {line}
            {"\n"}
          </span>
        );
      })}
    </pre>
  );
}

export function SourcesList({ content }: { content: AnswerContent }) {
  const sources = content.sources ?? [];
  if (sources.length > 0) {
    return (
      <Section label="Sources from your documents">
        <ul className="answer-sources">
          {sources.map((source, index) => (
            <li key={source.ref || index} title={source.excerpt}>
              <span className="answer-sources__kind">{documentKindLabel(source.doc_kind)}</span>
              {source.document && ` · ${source.document}`}
              {`: ${source.excerpt}`}
              {source.verified && (
                <span className="answer-sources__verified" aria-label="verified">
                  {" "}
                  ✓
                </span>
              )}
            </li>
          ))}
        </ul>
      </Section>
    );
  }
  if (content.context_used.length > 0) {
    return <p className="answer-grounded">Grounded in: {content.context_used.join(" · ")}</p>;
  }
  return null;
}
