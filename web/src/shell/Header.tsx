// The header: brand, navigation between the main screens and the account menu.
import * as DropdownMenu from "@radix-ui/react-dropdown-menu";
import { useShell } from "./shell";
import { NAV_SCREENS } from "./screens";

export function Header() {
  const { screen, user, shell } = useShell();
  return (
    <header className="app-header">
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
    </header>
  );
}

function initial(text: string | undefined | null): string {
  const first = text?.trim()[0];
  return first ? first.toUpperCase() : "?";
}
