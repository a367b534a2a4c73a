#pragma once
// The desktop's language for the toolkit's own texts, with the formats Kelvane keeps fixed.

/// Makes the toolkit's dialogs, stock buttons and menus follow the user's locale (and loads
/// wx's own message catalog for it), while the log's time stamps stay HH:MM:SS in every
/// locale. Kelvane's own texts do not change. Called once at start, before any window.
void UseDesktopLanguage();
