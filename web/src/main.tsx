import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "@fontsource/inter/400.css";
import "@fontsource/inter/500.css";
import "@fontsource/inter/600.css";
import "@fontsource/inter/700.css";
import "@fontsource/jetbrains-mono/400.css";
import { App } from "./App";
import { startDesktop } from "./desktop/startup";
import "./styles.css";

const root = document.getElementById("root");
if (!root) throw new Error("#root missing");
document.documentElement.classList.add("app-shell");
startDesktop();
createRoot(root).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
