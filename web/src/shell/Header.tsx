// The header: brand, navigation between the main screens, the account menu and the window
// controls. Its own surface is a drag region for moving the window.
import * as DropdownMenu from "@radix-ui/react-dropdown-menu";
import * as Popover from "@radix-ui/react-popover";
import { GlassControls } from "../desktop/GlassControls";
import { UpdateHeaderButton } from "../desktop/UpdateBanner";
import { useShell } from "./shell";
import { NAV_SCREENS } from "./screens";
import { WindowControls, startDragFromHeader } from "./WindowControls";

export function Header() {
  const { screen, user, shell } = useShell();
  return (
    <header className="app-header" onMouseDown={startDragFromHeader}>
      <span className="brand" aria-label="Mirel">
        <span className="brand-mark" aria-hidden="true" />
        <span className="brand-name">Mirel</span>
      </span>
      <nav className="app-nav" aria-label="Main">
        {NAV_SCREENS.map((item) => (
          <button
            key={item.name}
            type="button"
            className="nav-item"
            aria-current={screen.name === item.name ? "page" : undefined}
            onClick={() => shell.navigate({ name: item.name })}
          >
            {item.label}
          </button>
        ))}
      </nav>
      <UpdateHeaderButton />
      <Popover.Root>
        <Popover.Trigger
          className="window-control header-transparency"
          aria-label="Transparency"
          title="Transparency"
        >
          <svg viewBox="0 0 12 12" aria-hidden="true">
            <circle cx="6" cy="6" r="4" />
            <path d="M6 2v8" />
          </svg>
        </Popover.Trigger>
        <Popover.Portal>
          <Popover.Content className="popover glass-popover" align="end" sideOffset={6}>
            <GlassControls />
          </Popover.Content>
        </Popover.Portal>
      </Popover.Root>
      <DropdownMenu.Root>
        <DropdownMenu.Trigger className="avatar" aria-label="Account">
          {initial(user?.name ?? user?.email)}
        </DropdownMenu.Trigger>
        <DropdownMenu.Portal>
          <DropdownMenu.Content className="menu" align="end" sideOffset={6}>
            <DropdownMenu.Label className="menu-label">
              {user ? (user.name ?? user.email) : "Not connected"}
              {user?.name && <span className="muted small">{user.email}</span>}
            </DropdownMenu.Label>
            <DropdownMenu.Separator className="menu-separator" />
            <DropdownMenu.Item
              className="menu-item"
              onSelect={() => shell.navigate({ name: "settings" })}
            >
              Settings
            </DropdownMenu.Item>
            <DropdownMenu.Item className="menu-item" onSelect={() => void shell.signOut()}>
              Sign out
            </DropdownMenu.Item>
          </DropdownMenu.Content>
        </DropdownMenu.Portal>
      </DropdownMenu.Root>
      <WindowControls />
    </header>
  );
}

function initial(text: string | undefined | null): string {
  const first = text?.trim()[0];
  return first ? first.toUpperCase() : "?";
}
