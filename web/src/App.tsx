// The main page: the shell store, the start sequence and the screen that is shown.
import { useEffect, useState } from "react";
import { AccountNotices } from "./shell/AccountNotices";
import { ConfirmDialogHost } from "./shell/ConfirmDialogHost";
import { DesktopIntegration } from "./shell/DesktopIntegration";
import { UpdateBanner } from "./desktop/UpdateBanner";
import { Header } from "./shell/Header";
import { ShellContext, createShellStore, useShell } from "./shell/shell";
import type { ShellStore } from "./shell/shellStore";
import type { Screen } from "./shell/screens";
import { BootScreen } from "./screens/BootScreen";
import { DocumentsScreen } from "./screens/DocumentsScreen";
import { HistoryScreen } from "./screens/HistoryScreen";
import { HomeScreen } from "./screens/HomeScreen";
import { LiveScreen } from "./panel";
import { LoginScreen } from "./screens/login/LoginScreen";
import { SettingsScreen } from "./screens/settings/SettingsScreen";
import { SetupScreen } from "./screens/SetupScreen";

export function App({ store }: { store?: ShellStore }) {
  const [shell] = useState(() => store ?? createShellStore());

  useEffect(() => {
    const detach = shell.attach(window);
    void shell.start();
    return () => {
      detach();
      shell.dispose();
    };
  }, [shell]);

  return (
    <ShellContext.Provider value={shell}>
      <Shell />
      <ConfirmDialogHost />
      <DesktopIntegration />
    </ShellContext.Provider>
  );
}

const WITH_HEADER = new Set<Screen["name"]>(["home", "setup", "documents", "history", "settings"]);

function Shell() {
  const { screen } = useShell();
  if (!WITH_HEADER.has(screen.name)) return <ScreenView screen={screen} />;
  return (
    <div className="app-frame">
      <Header />
      <div className="app-body">
        <div className="shell-notices">
          {(screen.name === "home" || screen.name === "setup") && <UpdateBanner />}
          <AccountNotices />
        </div>
        <ScreenView screen={screen} />
      </div>
    </div>
  );
}

function ScreenView({ screen }: { screen: Screen }) {
  switch (screen.name) {
    case "boot":
      return <BootScreen />;
    case "login":
      return <LoginScreen />;
    case "home":
      return <HomeScreen />;
    case "setup":
      return <SetupScreen sessionType={screen.sessionType} jobId={screen.jobId} />;
    case "documents":
      return <DocumentsScreen />;
    case "history":
      return <HistoryScreen key={screen.sessionId ?? ""} sessionId={screen.sessionId} />;
    case "settings":
      return <SettingsScreen />;
    case "live":
      return <LiveScreen session={screen.session} launch={screen.launch} />;
  }
}
