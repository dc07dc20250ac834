import { Component, type ReactNode } from "react";
import { AlertTriangle } from "lucide-react";

interface Props {
  children: ReactNode;
  /** Reloads the whole UI; replaceable for tests. */
  onReload?: () => void;
}

/** Catches any failure while drawing and offers to draw again or reload. */
export class ErrorBoundary extends Component<Props, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  render() {
    if (!this.state.failed) return this.props.children;
    const reload = this.props.onReload ?? (() => window.location.reload());
    return (
      <div
        data-testid="error-boundary"
        role="alert"
        className="flex h-full flex-col items-center justify-center gap-3 p-6 text-center"
      >
        <AlertTriangle className="size-10 text-red-500" aria-hidden />
        <h2 className="text-base font-semibold">Something went wrong</h2>
        <p className="text-sm text-muted-foreground">
          An unexpected error occurred. Please try again.
        </p>
        <div className="flex gap-2">
          <button
            type="button"
            data-testid="error-try-again"
            className="rounded-md bg-primary px-3 py-1.5 text-sm text-primary-foreground"
            onClick={() => this.setState({ failed: false })}
          >
            Try Again
          </button>
          <button
            type="button"
            data-testid="error-reload"
            className="rounded-md border px-3 py-1.5 text-sm"
            onClick={reload}
          >
            Reload App
          </button>
        </div>
      </div>
    );
  }
}
