import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./styles.css";

document.documentElement.dataset.windowLabel ??= "region";
const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <div className="selector" />
    </StrictMode>,
  );
}
