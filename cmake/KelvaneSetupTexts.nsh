; The setup's and the uninstaller's own texts (cmake/NSIS.template.in), in the language of
; the user's Windows: Japanese there, English elsewhere.
LangString KelvaneAlreadyInstalled ${LANG_ENGLISH} "Kelvane is already installed.$\n$\nUninstall the old version before installing the new one?"
LangString KelvaneAlreadyInstalled ${LANG_JAPANESE} "Kelvane はすでにインストールされています．$\n$\n新しい版をインストールする前に，古い版をアンインストールしますか？"
LangString KelvaneUninstallFailed ${LANG_ENGLISH} "The old version could not be uninstalled. If Kelvane is running, quit it and start the setup again."
LangString KelvaneUninstallFailed ${LANG_JAPANESE} "古い版をアンインストールできませんでした．Kelvane が起動していれば終了してから，もう一度セットアップを始めてください．"
LangString KelvaneRunning ${LANG_ENGLISH} "Kelvane is running. Quit Kelvane, then press Retry."
LangString KelvaneRunning ${LANG_JAPANESE} "Kelvane が起動しています．Kelvane を終了してから「再試行」を押してください．"
