// Before a session starts, a pending update may need installing first; the desktop
// integration's update store decides.
export { passUpdateGate, useUpdateInstalling } from "../desktop/updateGate";
