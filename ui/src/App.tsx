import { ClipboardApp } from "./main/ClipboardApp";

export function App() {
  return <ClipboardApp />;
}
