import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { SelectorPage } from "./screenshot/SelectorPage";
import "./styles.css";

document.documentElement.dataset.windowLabel ??= "region";
document.documentElement.classList.add("selector-page");
const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <SelectorPage />
    </StrictMode>,
  );
}
