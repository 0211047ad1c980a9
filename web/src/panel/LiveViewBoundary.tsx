// Keeps a fault in the live view's rendering from blanking the window. The session's socket and
// capture live above this boundary, so they carry on while the view shows "Reload view".
import { Component, Fragment, type ReactNode } from "react";

export const VIEW_FAILED = "Something went wrong showing this session. Mirel is still connected.";

interface State {
  failed: boolean;
  generation: number;
}

export class LiveViewBoundary extends Component<{ children: ReactNode }, State> {
  override state: State = { failed: false, generation: 0 };

  static getDerivedStateFromError(): Partial<State> {
    return { failed: true };
  }

  override componentDidCatch(error: unknown): void {
    console.error("mirel: live view failed", error);
  }

  private readonly reload = () =>
    this.setState((state) => ({ failed: false, generation: state.generation + 1 }));

  override render(): ReactNode {
    if (this.state.failed) {
      return (
        <main className="screen live-view">
          <div className="notice error" role="alert">
            <p>{VIEW_FAILED}</p>
            <button type="button" className="button small" onClick={this.reload}>
              Reload view
            </button>
          </div>
        </main>
      );
    }
    // A new key mounts the view afresh after a reload.
    return <Fragment key={this.state.generation}>{this.props.children}</Fragment>;
  }
}
