// Settings → About: the version, the welcome tour again, the web site and problem reports.
import { useEffect, useState } from "react";
import { openInBrowser, reportProblemUrl, webUrl } from "../../api";
import { hostPlatform, invoke } from "../../bridge";
import { desktopPrefs } from "../../desktop/preferences";
import { useShell } from "../../shell";

const PLATFORM_NAMES: Record<string, string> = {
  windows: "Windows",
  linux: "Linux",
  macos: "macOS",
};

export function aboutLine(version: string | null, platform: string | null): string {
  const system = PLATFORM_NAMES[platform ?? ""] ?? "Windows";
  if (!version) return `Mirel for ${system}.`;
  return `Mirel ${version} for ${system}. Updates install by themselves.`;
}

export function AboutSection() {
  const { shell } = useShell();
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    let gone = false;
    invoke<string>("app|version").then(
      (v) => !gone && setVersion(v),
      () => undefined,
    );
    return () => {
      gone = true;
    };
  }, []);
  return (
    <section className="card stack" aria-labelledby="about-heading">
      <h2 id="about-heading">About</h2>
      <p>{aboutLine(version, hostPlatform())}</p>
      <div className="row wrap">
        <button
          type="button"
          className="button"
          onClick={() => {
            desktopPrefs.clearOnboarded();
            shell.navigate({ name: "home" });
          }}
        >
          Show the welcome tour again
        </button>
        <button
          type="button"
          className="button"
          onClick={() => void openInBrowser(webUrl("/", "settings"))}
        >
          Mirel on the web
        </button>
        <button
          type="button"
          className="button"
          onClick={() => void openInBrowser(reportProblemUrl())}
        >
          Report a problem
        </button>
      </div>
    </section>
  );
}
