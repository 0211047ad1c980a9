// The live screen as the shell shows it.
export { LiveScreen } from "./LiveScreen";
