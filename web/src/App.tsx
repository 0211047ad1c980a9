import { BootScreen } from "./screens/BootScreen";

export function App() {
  return <BootScreen />;
}
