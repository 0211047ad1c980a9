// The update banner under the header, and the header's update button.
import { bannerText, headerButton } from "./updates";
import { updateStore, useStore } from "./services";

export function UpdateBanner() {
  const state = useStore(updateStore);
  const text = bannerText(state);
  if (!text) return null;
  return (
    <div className="notice update-banner" role="status">
      <p className="strong">{text}</p>
      {state.phase === "available" && state.info?.notes && (
        <p className="muted small update-notes">{state.info.notes}</p>
      )}
      {state.error && <p className="update-error">{state.error}</p>}
      <div className="row wrap">
        {state.phase === "available" && (
          <button
            type="button"
            className="button primary"
            onClick={() => void updateStore.updateAndRestart()}
          >
            Update & restart
          </button>
        )}
        {state.phase === "downloading" && state.installWhenReady && (
          <button
            type="button"
            className="button"
            title="Keep downloading, and install after your session"
            onClick={updateStore.notNow}
          >
            Not now
          </button>
        )}
        {state.phase === "ready" && (
          <button
            type="button"
            className="button primary"
            onClick={() => void updateStore.install()}
          >
            Restart to update
          </button>
        )}
      </div>
    </div>
  );
}

export function UpdateHeaderButton() {
  const state = useStore(updateStore);
  const button = headerButton(state);
  if (!button) return null;
  const act =
    state.phase === "available"
      ? () => void updateStore.updateAndRestart()
      : state.phase === "ready"
        ? () => void updateStore.install()
        : undefined;
  return (
    <button
      type="button"
      className="header-update"
      title={button.tooltip}
      disabled={!act}
      onClick={act}
    >
      {button.label}
    </button>
  );
}
