<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- A small German catalogue for the tests of the language switch; the program carries none. -->
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Quillmoss</name>
    <message>
        <source>Grey</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Major</source>
        <translation>Hauptversion</translation>
    </message>
    <message>
        <source>Dependency</source>
        <translation>Abhängigkeitsbeziehung</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Leertaste</translation>
    </message>
    <message>
        <source>update</source>
        <translation>aktualisieren</translation>
    </message>
    <message>
        <source>try again</source>
        <translation>erneut versuchen</translation>
    </message>
    <message>
        <source>queued</source>
        <translation>in der Warteschlange</translation>
    </message>
    <message>
        <source>updating</source>
        <translation>wird aktualisiert</translation>
    </message>
    <message>
        <source>updated</source>
        <translation>aktualisiert</translation>
    </message>
    <message>
        <source>Nothing without me</source>
        <translation>Nichts ohne mich</translation>
    </message>
    <message>
        <source>Critical updates only</source>
        <translation>Nur kritische Updates</translation>
    </message>
    <message>
        <source>Everything, quietly</source>
        <translation>Alles, im Stillen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Same as macOS</source>
        <translation>Wie macOS</translation>
    </message>
    <message>
        <source>Update all</source>
        <translation>Alle aktualisieren</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Send feedback</source>
        <translation>Feedback senden</translation>
    </message>
    <message>
        <source>Update not working</source>
        <translation>Update funktioniert nicht</translation>
    </message>
    <message>
        <source>Support is temporarily unavailable. Please try again.</source>
        <translation>Support ist vorübergehend nicht erreichbar. Bitte versuche es erneut.</translation>
    </message>
    <message>
        <source>Reports are unavailable right now. Please try again.</source>
        <translation>Berichte sind gerade nicht möglich. Bitte versuche es erneut.</translation>
    </message>
    <message>
        <source>Apps</source>
        <translation>Apps</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>Ignored</source>
        <translation>Ignoriert</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Backups</source>
        <translation>Sicherungen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Hide sidebar</source>
        <translation>Seitenleiste ausblenden</translation>
    </message>
    <message>
        <source>Stop all</source>
        <translation>Alle stoppen</translation>
    </message>
    <message>
        <source>Checking for updates</source>
        <translation>Suche nach Updates</translation>
    </message>
    <message>
        <source>Installing updates</source>
        <translation>Updates werden installiert</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Search apps</source>
        <translation>Apps suchen</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Lila</translation>
    </message>
    <message>
        <source>Amber</source>
        <translation>Bernstein</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>Rosa</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Turn on</source>
        <translation>Einschalten</translation>
    </message>
    <message>
        <source>What’s new</source>
        <translation>Neuigkeiten</translation>
    </message>
    <message>
        <source>Release notes</source>
        <translation>Versionshinweise</translation>
    </message>
    <message>
        <source>Skip version</source>
        <translation>Version überspringen</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorieren</translation>
    </message>
    <message>
        <source>See all backups</source>
        <translation>Alle Sicherungen ansehen</translation>
    </message>
    <message>
        <source>Auto-update</source>
        <translation>Automatisch aktualisieren</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Mitteilungen</translation>
    </message>
    <message>
        <source>Allow notifications</source>
        <translation>Mitteilungen erlauben</translation>
    </message>
    <message>
        <source>You can change this later in Settings.</source>
        <translation>Du kannst das später in den Einstellungen ändern.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <source>Open Notification Settings</source>
        <translation>Mitteilungseinstellungen öffnen</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>That password didn’t work. Try again.</source>
        <translation>Das Passwort hat nicht funktioniert. Versuche es erneut.</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Erneut prüfen</translation>
    </message>
    <message>
        <source>Nothing waiting.</source>
        <translation>Nichts wartet.</translation>
    </message>
    <message>
        <source>View all apps</source>
        <translation>Alle Apps anzeigen</translation>
    </message>
    <message>
        <source>Nothing set aside.</source>
        <translation>Nichts zurückgestellt.</translation>
    </message>
    <message>
        <source>Browse apps</source>
        <translation>Apps durchsuchen</translation>
    </message>
    <message>
        <source>Search by app name or bundle ID.</source>
        <translation>Nach App-Name oder Bundle-ID suchen.</translation>
    </message>
    <message>
        <source>No categories shown.</source>
        <translation>Keine Kategorien angezeigt.</translation>
    </message>
    <message>
        <source>Choose a category in Settings.</source>
        <translation>Wähle eine Kategorie in den Einstellungen.</translation>
    </message>
    <message>
        <source>Choose categories</source>
        <translation>Kategorien wählen</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>Verlauf löschen</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Search history…</source>
        <translation>Verlauf durchsuchen …</translation>
    </message>
    <message>
        <source>See why</source>
        <translation>Grund ansehen</translation>
    </message>
    <message>
        <source>Data backed up</source>
        <translation>Daten gesichert</translation>
    </message>
    <message>
        <source>Move to a new Mac</source>
        <translation>Auf einen neuen Mac umziehen</translation>
    </message>
    <message>
        <source>The next release shows up as usual</source>
        <translation>Die nächste Version erscheint wie gewohnt</translation>
    </message>
    <message>
        <source>Stop skipping</source>
        <translation>Nicht mehr überspringen</translation>
    </message>
    <message>
        <source>Stop ignoring</source>
        <translation>Nicht mehr ignorieren</translation>
    </message>
    <message>
        <source>up to date</source>
        <translation>aktuell</translation>
    </message>
    <message>
        <source>Up to date.</source>
        <translation>Aktuell.</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Aktuell</translation>
    </message>
    <message>
        <source>Updated today</source>
        <translation>Heute aktualisiert</translation>
    </message>
    <message>
        <source>None yet</source>
        <translation>Noch keine</translation>
    </message>
    <message>
        <source>Autopilot</source>
        <translation>Autopilot</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausieren</translation>
    </message>
    <message>
        <source>Open Quillmoss</source>
        <translation>Quillmoss öffnen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>checking</source>
        <translation>wird geprüft</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Wird geprüft …</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installieren</translation>
    </message>
    <message>
        <source>Show less</source>
        <translation>Weniger anzeigen</translation>
    </message>
    <message>
        <source>Installing</source>
        <translation>Wird installiert</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Open in App Store</source>
        <translation>Im App Store öffnen</translation>
    </message>
    <message>
        <source>No download link</source>
        <translation>Kein Download-Link</translation>
    </message>
    <message>
        <source>Open page</source>
        <translation>Seite öffnen</translation>
    </message>
    <message>
        <source>Command-line tools</source>
        <translation>Befehlszeilenwerkzeuge</translation>
    </message>
    <message>
        <source>Not a package name</source>
        <translation>Kein Paketname</translation>
    </message>
    <message>
        <source>My Quillmoss settings</source>
        <translation>Meine Quillmoss-Einstellungen</translation>
    </message>
    <message>
        <source>Installs keep going if you close this.</source>
        <translation>Die Installationen laufen weiter, wenn du dies schließt.</translation>
    </message>
    <message>
        <source>Run in Background</source>
        <translation>Im Hintergrund ausführen</translation>
    </message>
    <message>
        <source>Clear all history?</source>
        <translation>Den ganzen Verlauf löschen?</translation>
    </message>
    <message>
        <source>downloading</source>
        <translation>wird geladen</translation>
    </message>
    <message>
        <source>installing</source>
        <translation>wird installiert</translation>
    </message>
    <message>
        <source>installed</source>
        <translation>installiert</translation>
    </message>
    <message>
        <source>restoring data</source>
        <translation>Daten werden wiederhergestellt</translation>
    </message>
    <message>
        <source>Restoring the previous version…</source>
        <translation>Die vorige Version wird wiederhergestellt …</translation>
    </message>
    <message>
        <source>Putting back the newer version…</source>
        <translation>Die neuere Version wird zurückgelegt …</translation>
    </message>
    <message>
        <source>Undoing rollback</source>
        <translation>Zurücksetzen wird widerrufen</translation>
    </message>
    <message>
        <source>Restoring its data…</source>
        <translation>Die Daten werden wiederhergestellt …</translation>
    </message>
    <message>
        <source>Reinstall</source>
        <translation>Neu installieren</translation>
    </message>
    <message>
        <source>No data was kept for it, so it starts fresh.</source>
        <translation>Für sie wurden keine Daten aufbewahrt, sie beginnt also neu.</translation>
    </message>
    <message>
        <source>What went wrong?</source>
        <translation>Was ist schiefgelaufen?</translation>
    </message>
    <message>
        <source>It missed an update</source>
        <translation>Ein Update wurde verpasst</translation>
    </message>
    <message>
        <source>The latest version is wrong</source>
        <translation>Die neueste Version ist falsch</translation>
    </message>
    <message>
        <source>An update failed</source>
        <translation>Ein Update ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>Add support for this app</source>
        <translation>Unterstützung für diese App hinzufügen</translation>
    </message>
    <message>
        <source>Anything else? (optional)</source>
        <translation>Sonst noch etwas? (optional)</translation>
    </message>
    <message>
        <source>Included with the report</source>
        <translation>Im Bericht enthalten</translation>
    </message>
    <message>
        <source>Send report</source>
        <translation>Bericht senden</translation>
    </message>
    <message>
        <source>App</source>
        <translation>App</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>Installiert</translation>
    </message>
    <message>
        <source>Quillmoss showed</source>
        <translation>Quillmoss zeigte</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Last error</source>
        <translation>Letzter Fehler</translation>
    </message>
    <message>
        <source>Mac</source>
        <translation>Mac</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Gesendet</translation>
    </message>
    <message>
        <source>Quillmoss will email you when it’s fixed.</source>
        <translation>Quillmoss schreibt dir eine E-Mail, sobald es behoben ist.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>No data backup yet</source>
        <translation>Noch keine Datensicherung</translation>
    </message>
    <message>
        <source>Roll back app only</source>
        <translation>Nur die App zurücksetzen</translation>
    </message>
    <message>
        <source>Roll back with its data</source>
        <translation>Mit ihren Daten zurücksetzen</translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>Suche nach Updates …</translation>
    </message>
    <message>
        <source>Release Notes</source>
        <translation>Versionshinweise</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>Installieren und neu starten</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Installing the update…</source>
        <translation>Das Update wird installiert …</translation>
    </message>
    <message>
        <source>Quillmoss is up to date.</source>
        <translation>Quillmoss ist aktuell.</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>1 month</source>
        <translation>1 Monat</translation>
    </message>
    <message>
        <source>3 months</source>
        <translation>3 Monate</translation>
    </message>
    <message>
        <source>6 months</source>
        <translation>6 Monate</translation>
    </message>
    <message>
        <source>1 year</source>
        <translation>1 Jahr</translation>
    </message>
    <message>
        <source>Forever</source>
        <translation>Für immer</translation>
    </message>
    <message>
        <source>Sources</source>
        <translation>Quellen</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Erscheinungsbild</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Kurzbefehle</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Search settings</source>
        <translation>Einstellungen durchsuchen</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportieren …</translation>
    </message>
    <message>
        <source>Save your apps, tools and settings to a file.</source>
        <translation>Sichere deine Apps, Werkzeuge und Einstellungen in einer Datei.</translation>
    </message>
    <message>
        <source>Import…</source>
        <translation>Importieren …</translation>
    </message>
    <message>
        <source>Set up this Mac from a saved file.</source>
        <translation>Richte diesen Mac aus einer gesicherten Datei ein.</translation>
    </message>
    <message>
        <source>Keep for</source>
        <translation>Aufbewahren für</translation>
    </message>
    <message>
        <source>Open Quillmoss at login</source>
        <translation>Quillmoss bei der Anmeldung öffnen</translation>
    </message>
    <message>
        <source>Share anonymous update results</source>
        <translation>Anonyme Update-Ergebnisse teilen</translation>
    </message>
    <message>
        <source>Show in Dock</source>
        <translation>Im Dock anzeigen</translation>
    </message>
    <message>
        <source>Acknowledged</source>
        <translation>Zur Kenntnis genommen</translation>
    </message>
    <message>
        <source>Gathering your apps and tools…</source>
        <translation>Deine Apps und Werkzeuge werden gesammelt …</translation>
    </message>
    <message>
        <source>I've enabled it</source>
        <translation>Ich habe es aktiviert</translation>
    </message>
    <message>
        <source>Bring over</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Install when I quit the app</source>
        <translation>Installieren, wenn ich die App beende</translation>
    </message>
    <message>
        <source>Wait for Wi-Fi and power</source>
        <translation>Auf WLAN und Strom warten</translation>
    </message>
    <message>
        <source>Only during quiet hours</source>
        <translation>Nur in Ruhezeiten</translation>
    </message>
    <message>
        <source>Critical updates don’t wait.</source>
        <translation>Kritische Updates warten nicht.</translation>
    </message>
    <message>
        <source>Pause automatic updates</source>
        <translation>Automatische Updates pausieren</translation>
    </message>
    <message>
        <source>Add app</source>
        <translation>App hinzufügen</translation>
    </message>
    <message>
        <source>Hourly</source>
        <translation>Stündlich</translation>
    </message>
    <message>
        <source>6 hours</source>
        <translation>6 Stunden</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Täglich</translation>
    </message>
    <message>
        <source>Manually</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>Notify me about critical updates</source>
        <translation>Bei kritischen Updates benachrichtigen</translation>
    </message>
    <message>
        <source>Notify me when updates are available</source>
        <translation>Benachrichtigen, wenn Updates verfügbar sind</translation>
    </message>
    <message>
        <source>Send one summary a week</source>
        <translation>Eine Zusammenfassung pro Woche senden</translation>
    </message>
    <message>
        <source>Ask before closing apps you have open</source>
        <translation>Nachfragen, bevor geöffnete Apps geschlossen werden</translation>
    </message>
    <message>
        <source>App versions</source>
        <translation>App-Versionen</translation>
    </message>
    <message>
        <source>Keep the previous version</source>
        <translation>Die vorige Version behalten</translation>
    </message>
    <message>
        <source>Versions per app</source>
        <translation>Versionen pro App</translation>
    </message>
    <message>
        <source>Back up data for</source>
        <translation>Daten sichern für</translation>
    </message>
    <message>
        <source>Apps you choose</source>
        <translation>Von dir gewählte Apps</translation>
    </message>
    <message>
        <source>No apps chosen yet.</source>
        <translation>Noch keine Apps gewählt.</translation>
    </message>
    <message>
        <source>Choose apps…</source>
        <translation>Apps wählen …</translation>
    </message>
    <message>
        <source>Also back up data</source>
        <translation>Auch Daten sichern</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>Keep data backups for</source>
        <translation>Datensicherungen aufbewahren für</translation>
    </message>
    <message>
        <source>3 days</source>
        <translation>3 Tage</translation>
    </message>
    <message>
        <source>No backups are stored.</source>
        <translation>Es sind keine Sicherungen gespeichert.</translation>
    </message>
    <message>
        <source>Stored on this Mac</source>
        <translation>Auf diesem Mac gespeichert</translation>
    </message>
    <message>
        <source>Check for Quillmoss updates automatically</source>
        <translation>Automatisch nach Quillmoss-Updates suchen</translation>
    </message>
    <message>
        <source>Check now</source>
        <translation>Jetzt prüfen</translation>
    </message>
    <message>
        <source>Update feeds</source>
        <translation>Update-Quellen</translation>
    </message>
    <message>
        <source>Built in · always on</source>
        <translation>Eingebaut · immer an</translation>
    </message>
    <message>
        <source>Include beta versions</source>
        <translation>Betaversionen einbeziehen</translation>
    </message>
    <message>
        <source>Follow each app’s own beta setting</source>
        <translation>Der Beta-Einstellung jeder App folgen</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>Nicht installiert</translation>
    </message>
    <message>
        <source>Install Homebrew</source>
        <translation>Homebrew installieren</translation>
    </message>
    <message>
        <source>Show Mac App Store apps</source>
        <translation>Apps aus dem Mac App Store anzeigen</translation>
    </message>
    <message>
        <source>Updates available</source>
        <translation>Updates verfügbar</translation>
    </message>
    <message>
        <source>Can’t update yet</source>
        <translation>Noch nicht aktualisierbar</translation>
    </message>
    <message>
        <source>Toggle appearance</source>
        <translation>Erscheinungsbild umschalten</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>Refresh inventory</source>
        <translation>Bestand aktualisieren</translation>
    </message>
    <message>
        <source>Update selected apps</source>
        <translation>Ausgewählte Apps aktualisieren</translation>
    </message>
    <message>
        <source>Show Apps</source>
        <translation>Apps anzeigen</translation>
    </message>
    <message>
        <source>Show Updates</source>
        <translation>Updates anzeigen</translation>
    </message>
    <message>
        <source>Show Ignored</source>
        <translation>Ignorierte anzeigen</translation>
    </message>
    <message>
        <source>Show Tools</source>
        <translation>Werkzeuge anzeigen</translation>
    </message>
    <message>
        <source>Show History</source>
        <translation>Verlauf anzeigen</translation>
    </message>
    <message>
        <source>Show Backups</source>
        <translation>Sicherungen anzeigen</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>Focus app search</source>
        <translation>App-Suche fokussieren</translation>
    </message>
    <message>
        <source>Open selected app details</source>
        <translation>Details der ausgewählten App öffnen</translation>
    </message>
    <message>
        <source>Ignore or restore selected apps</source>
        <translation>Ausgewählte Apps ignorieren oder zurückholen</translation>
    </message>
    <message>
        <source>Select all updates</source>
        <translation>Alle Updates auswählen</translation>
    </message>
    <message>
        <source>Clear selection</source>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>Restore defaults</source>
        <translation>Standards wiederherstellen</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Datenschutz</translation>
    </message>
    <message>
        <source>Licenses</source>
        <translation>Lizenzen</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>We’ll reply by email.</source>
        <translation>Wir antworten per E-Mail.</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>Optional</translation>
    </message>
    <message>
        <source>What should we look at?</source>
        <translation>Was sollen wir uns ansehen?</translation>
    </message>
    <message>
        <source>Add attachment</source>
        <translation>Anhang hinzufügen</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Use This Mac</source>
        <translation>Diesen Mac verwenden</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Ablage</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>Quit Quillmoss</source>
        <translation>Quillmoss beenden</translation>
    </message>
    <message>
        <source>Export Apps…</source>
        <translation>Apps exportieren …</translation>
    </message>
    <message>
        <source>Import Apps…</source>
        <translation>Apps importieren …</translation>
    </message>
    <message>
        <source>Quillmoss Help</source>
        <translation>Quillmoss-Hilfe</translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation>Tasten drücken …</translation>
    </message>
    <message>
        <source>Don’t ask again for these apps</source>
        <translation>Für diese Apps nicht mehr fragen</translation>
    </message>
    <message>
        <source>Quit and Update</source>
        <translation>Beenden und aktualisieren</translation>
    </message>
    <message>
        <source>Update When I Quit Them</source>
        <translation>Aktualisieren, wenn ich sie beende</translation>
    </message>
    <message>
        <source>Let Homebrew manage it</source>
        <translation>Homebrew verwalten lassen</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Berechtigungen</translation>
    </message>
    <message>
        <source>Checking tools</source>
        <translation>Werkzeuge werden geprüft</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>checking…</source>
        <translation>wird geprüft …</translation>
    </message>
    <message>
        <source>not listed</source>
        <translation>nicht aufgeführt</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Open in Terminal</source>
        <translation>Im Terminal öffnen</translation>
    </message>
    <message>
        <source>View history</source>
        <translation>Verlauf ansehen</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Gestern</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Widerrufen</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Got it</source>
        <translation>Verstanden</translation>
    </message>
    <message>
        <source>Update permission needed</source>
        <translation>Update-Berechtigung nötig</translation>
    </message>
    <message>
        <source>Open settings</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>Help Quillmoss cover more apps</source>
        <translation>Hilf Quillmoss, mehr Apps abzudecken</translation>
    </message>
    <message>
        <source>No thanks</source>
        <translation>Nein danke</translation>
    </message>
    <message>
        <source>Share anonymously</source>
        <translation>Anonym teilen</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>Restore data…</source>
        <translation>Daten wiederherstellen …</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>On this Mac</source>
        <translation>Auf diesem Mac</translation>
    </message>
    <message>
        <source>Removed</source>
        <translation>Entfernt</translation>
    </message>
    <message>
        <source>Search backups…</source>
        <translation>Sicherungen durchsuchen …</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>latest</source>
        <translation>neueste</translation>
    </message>
    <message>
        <source>Newer</source>
        <translation>Neuer</translation>
    </message>
    <message>
        <source>Delete all its backups…</source>
        <translation>Alle ihre Sicherungen löschen …</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Reinstall…</source>
        <translation>Neu installieren …</translation>
    </message>
    <message>
        <source>Back up all now</source>
        <translation>Jetzt alle sichern</translation>
    </message>
    <message>
        <source>Nothing kept yet</source>
        <translation>Noch nichts aufbewahrt</translation>
    </message>
    <message>
        <source>Earlier versions</source>
        <translation>Frühere Versionen</translation>
    </message>
    <message>
        <source>App data</source>
        <translation>App-Daten</translation>
    </message>
    <message>
        <source>All apps…</source>
        <translation>Alle Apps …</translation>
    </message>
    <message>
        <source>Where</source>
        <translation>Wo</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Ändern …</translation>
    </message>
    <message>
        <source>More options in Settings</source>
        <translation>Weitere Optionen in den Einstellungen</translation>
    </message>
    <message>
        <source>Back up their data</source>
        <translation>Ihre Daten sichern</translation>
    </message>
    <message>
        <source>Back up now</source>
        <translation>Jetzt sichern</translation>
    </message>
    <message>
        <source>Delete…</source>
        <translation>Löschen …</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>No backups match.</source>
        <translation>Keine Sicherungen passen.</translation>
    </message>
    <message>
        <source>No update source</source>
        <translation>Keine Update-Quelle</translation>
    </message>
    <message>
        <source>Ask for support ›</source>
        <translation>Um Unterstützung bitten ›</translation>
    </message>
    <message>
        <source>Updates itself</source>
        <translation>Aktualisiert sich selbst</translation>
    </message>
    <message>
        <source>Hidden by category filters</source>
        <translation>Durch Kategoriefilter ausgeblendet</translation>
    </message>
    <message>
        <source>Manage filters</source>
        <translation>Filter verwalten</translation>
    </message>
    <message>
        <source>Its own updater</source>
        <translation>Eigener Updater</translation>
    </message>
    <message>
        <source>Checked before install</source>
        <translation>Vor der Installation geprüft</translation>
    </message>
    <message>
        <source>backing up data</source>
        <translation>Daten werden gesichert</translation>
    </message>
    <message>
        <source>Ready for your first update.</source>
        <translation>Bereit für dein erstes Update.</translation>
    </message>
    <message>
        <source>App Management</source>
        <translation>App-Verwaltung</translation>
    </message>
    <message>
        <source>Open App Management</source>
        <translation>App-Verwaltung öffnen</translation>
    </message>
    <message>
        <source>Optional alerts for critical updates.</source>
        <translation>Optionale Hinweise auf kritische Updates.</translation>
    </message>
    <message>
        <source>The check didn’t get an answer.</source>
        <translation>Die Prüfung bekam keine Antwort.</translation>
    </message>
    <message>
        <source>If you’re offline, connect and check again.</source>
        <translation>Wenn du offline bist, verbinde dich und prüfe erneut.</translation>
    </message>
    <message>
        <source>Reading version numbers.</source>
        <translation>Versionsnummern werden gelesen.</translation>
    </message>
    <message>
        <source>The rest are up to date</source>
        <translation>Der Rest ist aktuell</translation>
    </message>
    <message>
        <source>Update from the menu bar.</source>
        <translation>Aktualisiere aus der Menüleiste.</translation>
    </message>
    <message>
        <source>Plus fixes from your reports.</source>
        <translation>Dazu Korrekturen aus euren Berichten.</translation>
    </message>
    <message>
        <source>A quieter menu bar</source>
        <translation>Eine ruhigere Menüleiste</translation>
    </message>
    <message>
        <source>A calmer Updates list</source>
        <translation>Eine ruhigere Update-Liste</translation>
    </message>
    <message>
        <source>Data restored</source>
        <translation>Daten wiederhergestellt</translation>
    </message>
    <message>
        <source>Skipped versions</source>
        <translation>Übersprungene Versionen</translation>
    </message>
    <message>
        <source>Beta</source>
        <translation>Beta</translation>
    </message>
    <message>
        <source>New major version</source>
        <translation>Neue Hauptversion</translation>
    </message>
    <message>
        <source>Discontinued</source>
        <translation>Eingestellt</translation>
    </message>
    <message>
        <source>Set up this Mac</source>
        <translation>Diesen Mac einrichten</translation>
    </message>
    <message>
        <source>Rolling back</source>
        <translation>Wird zurückgesetzt</translation>
    </message>
    <message>
        <source>Report a problem</source>
        <translation>Ein Problem melden</translation>
    </message>
    <message>
        <source>Startup</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Help improve Quillmoss</source>
        <translation>Hilf, Quillmoss zu verbessern</translation>
    </message>
    <message>
        <source>Quit behavior</source>
        <translation>Beim Beenden</translation>
    </message>
    <message>
        <source>Where Quillmoss looks</source>
        <translation>Wo Quillmoss sucht</translation>
    </message>
    <message>
        <source>How much to do on its own</source>
        <translation>Wie viel es selbst tun soll</translation>
    </message>
    <message>
        <source>When to install</source>
        <translation>Wann installieren</translation>
    </message>
    <message>
        <source>Keep these manual</source>
        <translation>Diese manuell lassen</translation>
    </message>
    <message>
        <source>When an update is found</source>
        <translation>Wenn ein Update gefunden wird</translation>
    </message>
    <message>
        <source>Updates at once</source>
        <translation>Gleichzeitige Updates</translation>
    </message>
    <message>
        <source>Open apps</source>
        <translation>Geöffnete Apps</translation>
    </message>
    <message>
        <source>Quillmoss itself</source>
        <translation>Quillmoss selbst</translation>
    </message>
    <message>
        <source>Ignored apps</source>
        <translation>Ignorierte Apps</translation>
    </message>
    <message>
        <source>Apps view</source>
        <translation>App-Ansicht</translation>
    </message>
    <message>
        <source>Reply email</source>
        <translation>Antwort-E-Mail</translation>
    </message>
    <message>
        <source>Topic</source>
        <translation>Thema</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>A tool stopped working</source>
        <translation>Ein Werkzeug funktioniert nicht mehr</translation>
    </message>
    <message>
        <source>Available</source>
        <translation>Verfügbar</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>critical</source>
        <translation>kritisch</translation>
    </message>
    <message>
        <source>Updated recently</source>
        <translation>Kürzlich aktualisiert</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Not signed</source>
        <translation>Nicht signiert</translation>
    </message>
    <message>
        <source>Back up data for all apps</source>
        <translation>Daten aller Apps sichern</translation>
    </message>
    <message>
        <source>Too large</source>
        <translation>Zu groß</translation>
    </message>
    <message>
        <source>Choose apps to back up</source>
        <translation>Apps zum Sichern wählen</translation>
    </message>
    <message>
        <source>Update available</source>
        <translation>Update verfügbar</translation>
    </message>
    <message>
        <source>First run</source>
        <translation>Erster Start</translation>
    </message>
    <message numerus="yes">
        <source>%n apps keep no data where Quillmoss looks.</source>
        <translation>
            <numerusform>%n App legt keine Daten dort ab, wo Quillmoss nachsieht.</numerusform>
            <numerusform>%n Apps legen keine Daten dort ab, wo Quillmoss nachsieht.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 apps scanned</source>
        <translation>
            <numerusform>%1 App geprüft</numerusform>
            <numerusform>%1 Apps geprüft</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 are open.</source>
        <translation>%1 sind geöffnet.</translation>
    </message>
    <message>
        <source>%1 can't find a library it needs after these updates.</source>
        <translation>%1 findet nach diesen Updates eine benötigte Bibliothek nicht.</translation>
    </message>
    <message>
        <source>%1 ignored</source>
        <translation>%1 ignoriert</translation>
    </message>
    <message>
        <source>%1 installed, %2 couldn’t be installed.</source>
        <translation>%1 installiert, %2 konnten nicht installiert werden.</translation>
    </message>
    <message>
        <source>%1 is back.</source>
        <translation>%1 ist zurück.</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>%1 of %2 · paused</source>
        <translation>%1 von %2 · pausiert</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n apps read</source>
        <translation>
            <numerusform>%1 von %n App gelesen</numerusform>
            <numerusform>%1 von %n Apps gelesen</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 selected</source>
        <translation>%1 ausgewählt</translation>
    </message>
    <message>
        <source>%1 set to %2</source>
        <translation>%1 auf %2 gesetzt</translation>
    </message>
    <message>
        <source>%1 was installed from %2’s site.</source>
        <translation>%1 wurde von der Website von %2 installiert.</translation>
    </message>
    <message>
        <source>%1 · %2 kept</source>
        <translation>%1 · %2 aufbewahrt</translation>
    </message>
    <message>
        <source>%1’s installer needs your Mac password.</source>
        <translation>Das Installationsprogramm von %1 braucht dein Mac-Passwort.</translation>
    </message>
    <message numerus="yes">
        <source>%n apps</source>
        <translation>
            <numerusform>%n App</numerusform>
            <numerusform>%n Apps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n apps couldn’t be checked</source>
        <translation>
            <numerusform>%n App konnte nicht geprüft werden</numerusform>
            <numerusform>%n Apps konnten nicht geprüft werden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n apps to install</source>
        <translation>
            <numerusform>%n App zu installieren</numerusform>
            <numerusform>%n Apps zu installieren</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n can’t update yet</source>
        <translation>
            <numerusform>%n kann noch nicht aktualisieren</numerusform>
            <numerusform>%n können noch nicht aktualisieren</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n critical</source>
        <translation>
            <numerusform>%n kritisch</numerusform>
            <numerusform>%n kritisch</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n more</source>
        <translation>
            <numerusform>%n weitere</numerusform>
            <numerusform>%n weitere</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n updates</source>
        <translation>
            <numerusform>%n Update</numerusform>
            <numerusform>%n Updates</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n waiting</source>
        <translation>
            <numerusform>%n wartet</numerusform>
            <numerusform>%n warten</numerusform>
        </translation>
    </message>
    <message>
        <source>1 update</source>
        <translation>1 Update</translation>
    </message>
    <message>
        <source>7 days</source>
        <translation>7 Tage</translation>
    </message>
    <message>
        <source>A copy of each app as it was before an update, so you can roll back.</source>
        <translation>Eine Kopie jeder App, wie sie vor einem Update war, damit du zurückkehren kannst.</translation>
    </message>
    <message numerus="yes">
        <source>A copy of each app from before it updates, kept %n days, so you can roll back.</source>
        <translation>
            <numerusform>Eine Kopie jeder App von vor ihrem Update, %n Tag aufbewahrt, damit du zurückkehren kannst.</numerusform>
            <numerusform>Eine Kopie jeder App von vor ihrem Update, %n Tage aufbewahrt, damit du zurückkehren kannst.</numerusform>
        </translation>
    </message>
    <message>
        <source>Already on this Mac (%1)</source>
        <translation>Schon auf diesem Mac (%1)</translation>
    </message>
    <message>
        <source>Already used by %1</source>
        <translation>Schon belegt von „%1“</translation>
    </message>
    <message>
        <source>Also offer test versions developers publish on GitHub. Betas are marked, and never install on their own.</source>
        <translation>Auch Testversionen anbieten, die Entwickler auf GitHub veröffentlichen. Betas sind gekennzeichnet und installieren sich nie von selbst.</translation>
    </message>
    <message>
        <source>Also restore its settings and data from %1</source>
        <translation>Auch ihre Einstellungen und Daten von %1 wiederherstellen</translation>
    </message>
    <message>
        <source>App metadata and public update sources stay on this Mac.</source>
        <translation>App-Metadaten und öffentliche Update-Quellen bleiben auf diesem Mac.</translation>
    </message>
    <message>
        <source>Apps built with Tauri, like Yaak and How to Convert, now update and are checked against their developer’s signature. So do GitHub apps that tag every release alpha, like Nuvio.</source>
        <translation>Mit Tauri gebaute Apps wie Yaak und How to Convert werden jetzt aktualisiert und gegen die Signatur ihres Entwicklers geprüft. Ebenso GitHub-Apps, die jede Version als Alpha kennzeichnen, wie Nuvio.</translation>
    </message>
    <message>
        <source>Apps set to manual or ignored, and the colour theme.</source>
        <translation>Apps auf „Manuell“ oder ignoriert, und das Farbschema.</translation>
    </message>
    <message>
        <source>Automatic installs pause on Low Data Mode, a phone hotspot, or a battery below 20%.</source>
        <translation>Automatische Installationen pausieren im Datensparmodus, an einem Handy-Hotspot oder bei einem Akku unter 20 %.</translation>
    </message>
    <message>
        <source>Autopilot has its own switch there. Pause it for an hour, until tomorrow or until you resume, there or in Settings.</source>
        <translation>Der Autopilot hat dort einen eigenen Schalter. Pausiere ihn für eine Stunde, bis morgen oder bis du fortsetzt, dort oder in den Einstellungen.</translation>
    </message>
    <message>
        <source>Back up its data before updates</source>
        <translation>Ihre Daten vor Updates sichern</translation>
    </message>
    <message>
        <source>Backing up its data… %1 of %2</source>
        <translation>Daten werden gesichert … %1 von %2</translation>
    </message>
    <message>
        <source>Bring over your MacUpdater choices</source>
        <translation>Übernimm deine Auswahl aus MacUpdater</translation>
    </message>
    <message>
        <source>Built-in feeds are always enabled so Quillmoss can recognize supported updates.</source>
        <translation>Eingebaute Feeds sind immer aktiv, damit Quillmoss unterstützte Updates erkennt.</translation>
    </message>
    <message>
        <source>Checking %1…</source>
        <translation>%1 wird geprüft …</translation>
    </message>
    <message>
        <source>Checking app data: %1 of %2</source>
        <translation>App-Daten werden geprüft: %1 von %2</translation>
    </message>
    <message>
        <source>Choose the keys Quillmoss responds to. Changes apply immediately.</source>
        <translation>Wähle die Tasten, auf die Quillmoss reagiert. Änderungen gelten sofort.</translation>
    </message>
    <message>
        <source>Choose which inventory categories appear in Apps.</source>
        <translation>Wähle, welche Kategorien des Bestands unter „Apps“ erscheinen.</translation>
    </message>
    <message>
        <source>Collapsed</source>
        <translation>Eingeklappt</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Command-line</source>
        <translation>Befehlszeilen-</translation>
    </message>
    <message>
        <source>Couldn’t check for updates: %1</source>
        <translation>Suche nach Updates fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Critical updates for it install on their own.</source>
        <translation>Kritische Updates dafür installieren sich von selbst.</translation>
    </message>
    <message>
        <source>Data from %1 is kept.</source>
        <translation>Daten von %1 sind aufbewahrt.</translation>
    </message>
    <message>
        <source>Data restored from %1</source>
        <translation>Daten von %1 wiederhergestellt</translation>
    </message>
    <message>
        <source>Each app’s data is copied after it quits, before it updates. A copy takes almost no space at first and grows only as the app changes its files, so these sizes are the most each could take.</source>
        <translation>Die Daten jeder App werden kopiert, nachdem sie beendet wurde und bevor sie aktualisiert. Eine Kopie braucht anfangs fast keinen Platz und wächst nur, wenn die App ihre Dateien ändert; diese Größen sind also das Höchste, was jede brauchen könnte.</translation>
    </message>
    <message>
        <source>Each row says where its update comes from. A size the developer doesn’t publish says so.</source>
        <translation>Jede Zeile sagt, woher ihr Update kommt. Eine Größe, die der Entwickler nicht veröffentlicht, wird als solche genannt.</translation>
    </message>
    <message>
        <source>Every app,</source>
        <translation>Jede App,</translation>
    </message>
    <message>
        <source>Every version,</source>
        <translation>Jede Version,</translation>
    </message>
    <message>
        <source>Everything is</source>
        <translation>Alles ist</translation>
    </message>
    <message>
        <source>Expanded</source>
        <translation>Ausgeklappt</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n apps</source>
        <translation>
            <numerusform>%n App exportiert</numerusform>
            <numerusform>%n Apps exportiert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Filtered %n</source>
        <translation>
            <numerusform>%n gefiltert</numerusform>
            <numerusform>%n gefiltert</numerusform>
        </translation>
    </message>
    <message>
        <source>Fix %1</source>
        <translation>%1 reparieren</translation>
    </message>
    <message>
        <source>Formulae and command-line casks you installed with brew install, and what they need</source>
        <translation>Formeln und Befehlszeilen-Casks, die du mit brew install installiert hast, und was sie brauchen</translation>
    </message>
    <message>
        <source>Global packages you installed with npm install -g</source>
        <translation>Globale Pakete, die du mit npm install -g installiert hast</translation>
    </message>
    <message>
        <source>Global packages you installed with pnpm add -g</source>
        <translation>Globale Pakete, die du mit pnpm add -g installiert hast</translation>
    </message>
    <message>
        <source>How many apps update side by side. Each one uses memory while it downloads and checks the app: 2 at once needs 16 GB or more, 3 needs 32 GB or more. Automatic picks what suits this Mac.</source>
        <translation>Wie viele Apps gleichzeitig aktualisieren. Jede braucht Arbeitsspeicher, während sie die App lädt und prüft: 2 gleichzeitig brauchen 16 GB oder mehr, 3 brauchen 32 GB oder mehr. „Automatisch“ wählt, was zu diesem Mac passt.</translation>
    </message>
    <message>
        <source>Ignore %1</source>
        <translation>%1 ignorieren</translation>
    </message>
    <message>
        <source>Ignore apps from their details or select them on Apps.</source>
        <translation>Ignoriere Apps in ihren Details oder wähle sie unter „Apps“ aus.</translation>
    </message>
    <message>
        <source>Ignored %1 apps.</source>
        <translation>%1 Apps ignoriert.</translation>
    </message>
    <message>
        <source>Ignored apps · %1</source>
        <translation>Ignorierte Apps · %1</translation>
    </message>
    <message>
        <source>Import from MacUpdater…</source>
        <translation>Aus MacUpdater importieren …</translation>
    </message>
    <message numerus="yes">
        <source>Install %n apps</source>
        <translation>
            <numerusform>%n App installieren</numerusform>
            <numerusform>%n Apps installieren</numerusform>
        </translation>
    </message>
    <message>
        <source>Install every update as it appears; notify me after.</source>
        <translation>Jedes Update installieren, sobald es erscheint; danach Bescheid geben.</translation>
    </message>
    <message>
        <source>Install updates the developer marks critical, ask about the rest.</source>
        <translation>Updates installieren, die der Entwickler als kritisch markiert, bei den übrigen fragen.</translation>
    </message>
    <message>
        <source>Installing %1, %2 of %3</source>
        <translation>%1 wird installiert, %2 von %3</translation>
    </message>
    <message>
        <source>Installing shows one slim line, and waiting updates just say “queued”.</source>
        <translation>Die Installation zeigt eine schmale Linie, und wartende Updates sagen nur „in der Warteschlange“.</translation>
    </message>
    <message>
        <source>Its developer marks this one critical. Worth doing now.</source>
        <translation>Der Entwickler markiert dieses als kritisch. Lohnt sich jetzt.</translation>
    </message>
    <message>
        <source>Just show me what's behind.</source>
        <translation>Zeig mir nur, was veraltet ist.</translation>
    </message>
    <message>
        <source>Keep for %1</source>
        <translation>%1 aufbewahren</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Last read %1</source>
        <translation>Zuletzt gelesen %1</translation>
    </message>
    <message>
        <source>Let Homebrew manage it from now on? Homebrew reinstalls it; your settings stay.</source>
        <translation>Soll Homebrew sie ab jetzt verwalten? Homebrew installiert sie neu; deine Einstellungen bleiben.</translation>
    </message>
    <message numerus="yes">
        <source>MacUpdater was told to leave %n apps or versions alone. Quillmoss can do the same.</source>
        <translation>
            <numerusform>MacUpdater sollte %n App oder Version in Ruhe lassen. Quillmoss kann das auch.</numerusform>
            <numerusform>MacUpdater sollte %n Apps oder Versionen in Ruhe lassen. Quillmoss kann das auch.</numerusform>
        </translation>
    </message>
    <message>
        <source>Managed by Setapp</source>
        <translation>Von Setapp verwaltet</translation>
    </message>
    <message>
        <source>Needed for Homebrew updates.</source>
        <translation>Für Homebrew-Updates nötig.</translation>
    </message>
    <message>
        <source>Needed only if macOS blocks a specific app update.</source>
        <translation>Nur nötig, wenn macOS ein bestimmtes App-Update blockiert.</translation>
    </message>
    <message>
        <source>Next, Quillmoss reads the apps on this Mac and shows which ones are behind. It installs only when you say.</source>
        <translation>Als Nächstes liest Quillmoss die Apps auf diesem Mac und zeigt, welche veraltet sind. Es installiert nur, wenn du es sagst.</translation>
    </message>
    <message>
        <source>No installable updates. See Apps for the full inventory.</source>
        <translation>Keine installierbaren Updates. Den ganzen Bestand zeigt „Apps“.</translation>
    </message>
    <message>
        <source>No settings match “%1”.</source>
        <translation>Keine Einstellung passt zu „%1“.</translation>
    </message>
    <message>
        <source>None yet. Every app updates on its own.</source>
        <translation>Noch keine. Jede App aktualisiert von selbst.</translation>
    </message>
    <message>
        <source>Not part of Update all. Each opens its own page.</source>
        <translation>Nicht Teil von „Alle aktualisieren“. Jede öffnet ihre eigene Seite.</translation>
    </message>
    <message>
        <source>Not verified: macOS doesn’t accept its signature.</source>
        <translation>Nicht bestätigt: macOS akzeptiert ihre Signatur nicht.</translation>
    </message>
    <message>
        <source>Off hides the window; Quillmoss stays in the menu bar.</source>
        <translation>Aus blendet das Fenster aus; Quillmoss bleibt in der Menüleiste.</translation>
    </message>
    <message>
        <source>Off keeps Quillmoss in the menu bar only, even while its window is open.</source>
        <translation>Aus hält Quillmoss nur in der Menüleiste, auch wenn sein Fenster offen ist.</translation>
    </message>
    <message>
        <source>Older data backups are removed once they pass %1.</source>
        <translation>Ältere Datensicherungen werden entfernt, sobald sie %1 überschreiten.</translation>
    </message>
    <message>
        <source>On the latest recognized version.</source>
        <translation>Auf der neuesten erkannten Version.</translation>
    </message>
    <message>
        <source>On this Mac. An external drive works too.</source>
        <translation>Auf diesem Mac. Ein externes Laufwerk geht auch.</translation>
    </message>
    <message>
        <source>One notification a week with everything waiting, with Update all on it. Critical updates still notify right away.</source>
        <translation>Eine Mitteilung pro Woche mit allem, was wartet, mit „Alle aktualisieren“ darauf. Kritische Updates melden sich weiterhin sofort.</translation>
    </message>
    <message>
        <source>One notification per new release, with Update all on it.</source>
        <translation>Eine Mitteilung pro neuer Version, mit „Alle aktualisieren“ darauf.</translation>
    </message>
    <message>
        <source>Only the app’s ID, where its update came from and whether it passed the checks. Nothing about you or your Mac, and never your list of apps.</source>
        <translation>Nur die ID der App, woher ihr Update kam und ob es die Prüfungen bestanden hat. Nichts über dich oder deinen Mac und nie deine Liste von Apps.</translation>
    </message>
    <message>
        <source>Only the app’s ID, where its update came from and whether it worked. Nothing about you or your Mac. Change it any time in Settings → General.</source>
        <translation>Nur die ID der App, woher ihr Update kam und ob es geklappt hat. Nichts über dich oder deinen Mac. Jederzeit änderbar unter Einstellungen → Allgemein.</translation>
    </message>
    <message>
        <source>Only version numbers are compared. Nothing leaves this Mac.</source>
        <translation>Nur Versionsnummern werden verglichen. Nichts verlässt diesen Mac.</translation>
    </message>
    <message>
        <source>Optional · up to 4 MB · app list never attached</source>
        <translation>Optional · bis 4 MB · die App-Liste wird nie angehängt</translation>
    </message>
    <message>
        <source>Paid apps may ask you to sign in or enter your license again.</source>
        <translation>Kostenpflichtige Apps bitten dich eventuell, dich erneut anzumelden oder deine Lizenz einzugeben.</translation>
    </message>
    <message>
        <source>Paused until %1</source>
        <translation>Pausiert bis %1</translation>
    </message>
    <message>
        <source>Python tools you installed with uv tool install</source>
        <translation>Python-Werkzeuge, die du mit uv tool install installiert hast</translation>
    </message>
    <message>
        <source>Quillmoss %1 is available. You have %2.</source>
        <translation>Quillmoss %1 ist verfügbar. Du hast %2.</translation>
    </message>
    <message>
        <source>Quillmoss checks each app through its own update source. macOS may ask for App Management only when a specific update needs it. Notifications are optional.</source>
        <translation>Quillmoss prüft jede App über ihre eigene Update-Quelle. macOS fragt nach der App-Verwaltung nur, wenn ein bestimmtes Update sie braucht. Mitteilungen sind freiwillig.</translation>
    </message>
    <message>
        <source>Quillmoss checks it on schedule.</source>
        <translation>Quillmoss prüft sie nach Zeitplan.</translation>
    </message>
    <message>
        <source>Quillmoss doesn’t know where these get updates.</source>
        <translation>Quillmoss weiß nicht, woher diese ihre Updates bekommen.</translation>
    </message>
    <message>
        <source>Quillmoss for Windows is coming soon</source>
        <translation>Quillmoss für Windows kommt bald</translation>
    </message>
    <message>
        <source>Quillmoss hands it to the installer and doesn’t keep it.</source>
        <translation>Quillmoss gibt es an das Installationsprogramm weiter und speichert es nicht.</translation>
    </message>
    <message>
        <source>Quillmoss never quits an app to update it. With this on, an update waiting on an open app installs the moment you quit it.</source>
        <translation>Quillmoss beendet nie eine App, um sie zu aktualisieren. Ist dies an, installiert sich ein Update, das auf eine offene App wartet, sobald du sie beendest.</translation>
    </message>
    <message>
        <source>Quillmoss puts the copy it kept back in Applications. It’s checked the same way as an update.</source>
        <translation>Quillmoss legt die aufbewahrte Kopie zurück in „Programme“. Sie wird genauso geprüft wie ein Update.</translation>
    </message>
    <message>
        <source>Quillmoss shows what's behind and never updates tools on its own. Tool updates can't be rolled back.</source>
        <translation>Quillmoss zeigt, was veraltet ist, und aktualisiert Werkzeuge nie von selbst. Werkzeug-Updates lassen sich nicht zurücknehmen.</translation>
    </message>
    <message>
        <source>Quillmoss will ignore the apps you ignored there and skip the versions you skipped.</source>
        <translation>Quillmoss ignoriert die Apps, die du dort ignoriert hast, und überspringt die Versionen, die du übersprungen hast.</translation>
    </message>
    <message>
        <source>Quit %1 to back up its data.</source>
        <translation>Beende %1, um ihre Daten zu sichern.</translation>
    </message>
    <message>
        <source>Quit completely on ⌘Q</source>
        <translation>Bei ⌘Q ganz beenden</translation>
    </message>
    <message>
        <source>Quit completely when the window closes (⌘W)</source>
        <translation>Ganz beenden, wenn das Fenster schließt (⌘W)</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>Lese gerade</translation>
    </message>
    <message>
        <source>Reinstall %1 %2?</source>
        <translation>%1 %2 neu installieren?</translation>
    </message>
    <message>
        <source>Removed %1 · %2 kept</source>
        <translation>Entfernt %1 · %2 aufbewahrt</translation>
    </message>
    <message>
        <source>Report sent. We’ll reply to %1.</source>
        <translation>Bericht gesendet. Wir antworten an %1.</translation>
    </message>
    <message>
        <source>Restoring its data… %1 of %2</source>
        <translation>Daten werden wiederhergestellt … %1 von %2</translation>
    </message>
    <message>
        <source>Roll back %1 to %2?</source>
        <translation>%1 auf %2 zurücksetzen?</translation>
    </message>
    <message>
        <source>Save your apps, tools and Quillmoss settings to a file, then open it in Quillmoss on the new Mac to set it up.</source>
        <translation>Sichere deine Apps, Werkzeuge und Quillmoss-Einstellungen in einer Datei und öffne sie dann in Quillmoss auf dem neuen Mac, um ihn einzurichten.</translation>
    </message>
    <message>
        <source>Saved %1. %2 of its %3 apps are already here.</source>
        <translation>Gesichert am %1. %2 ihrer %3 Apps sind schon hier.</translation>
    </message>
    <message numerus="yes">
        <source>Saved before updates for %n apps. Turn it on for more in an app’s details.</source>
        <translation>
            <numerusform>Vor Updates gesichert für %n App. Schalte es für weitere in den Details einer App ein.</numerusform>
            <numerusform>Vor Updates gesichert für %n Apps. Schalte es für weitere in den Details einer App ein.</numerusform>
        </translation>
    </message>
    <message>
        <source>Search %1 tools…</source>
        <translation>%1-Werkzeuge durchsuchen …</translation>
    </message>
    <message>
        <source>See which weren’t</source>
        <translation>Zeigen, welche nicht</translation>
    </message>
    <message>
        <source>Set up %1 of %2 apps</source>
        <translation>%1 von %2 Apps eingerichtet</translation>
    </message>
    <message>
        <source>Setting up this Mac · %1 of %2</source>
        <translation>Dieser Mac wird eingerichtet · %1 von %2</translation>
    </message>
    <message>
        <source>Share whether updates worked. Only the app’s ID, where its update came from and whether it passed the checks. Nothing about you or your Mac.</source>
        <translation>Teile, ob Updates geklappt haben. Nur die ID der App, woher ihr Update kam und ob es die Prüfungen bestanden hat. Nichts über dich oder deinen Mac.</translation>
    </message>
    <message>
        <source>Some apps</source>
        <translation>Einige Apps</translation>
    </message>
    <message>
        <source>Stop ignoring %1</source>
        <translation>%1 nicht mehr ignorieren</translation>
    </message>
    <message>
        <source>The list of past updates on the History page. Clearing it leaves the copies kept for rolling back.</source>
        <translation>Die Liste vergangener Updates auf der Seite „Verlauf“. Leeren lässt die zum Zurücksetzen aufbewahrten Kopien bestehen.</translation>
    </message>
    <message>
        <source>The menu bar lists every update. Start one, stop one or update them all without opening the window.</source>
        <translation>Die Menüleiste listet jedes Update. Starte eins, stoppe eins oder aktualisiere alle, ohne das Fenster zu öffnen.</translation>
    </message>
    <message>
        <source>The next time Quillmoss updates an app, the version before it lands here, so you can always go back.</source>
        <translation>Wenn Quillmoss das nächste Mal eine App aktualisiert, landet die vorige Version hier, damit du immer zurückkehren kannst.</translation>
    </message>
    <message>
        <source>Their updates still show in Updates, and install only when you choose.</source>
        <translation>Ihre Updates erscheinen weiter unter „Updates“ und installieren sich nur, wenn du es wählst.</translation>
    </message>
    <message>
        <source>These keep themselves current. Quillmoss leaves them alone.</source>
        <translation>Diese halten sich selbst aktuell. Quillmoss lässt sie in Ruhe.</translation>
    </message>
    <message>
        <source>This Mac has %1 free.</source>
        <translation>Dieser Mac hat %1 frei.</translation>
    </message>
    <message>
        <source>This Mac has %1 free. If these backups grew to their full size, they could use more than the %2 macOS can spare.</source>
        <translation>Dieser Mac hat %1 frei. Wüchsen diese Sicherungen auf ihre volle Größe, könnten sie mehr brauchen als die %2, die macOS entbehren kann.</translation>
    </message>
    <message>
        <source>This data was saved with %1. Data from another version may not open in %2.</source>
        <translation>Diese Daten wurden mit %1 gesichert. Daten einer anderen Version lassen sich in %2 eventuell nicht öffnen.</translation>
    </message>
    <message>
        <source>This removes the list of past updates. Copies kept for rolling back stay.</source>
        <translation>Dies entfernt die Liste vergangener Updates. Zum Zurücksetzen aufbewahrte Kopien bleiben.</translation>
    </message>
    <message>
        <source>%1 is off</source>
        <translation>%1 ist aus</translation>
    </message>
    <message>
        <source>Turn on %1</source>
        <translation>%1 einschalten</translation>
    </message>
    <message>
        <source>Tool updates can't be rolled back automatically.</source>
        <translation>Werkzeug-Updates lassen sich nicht automatisch zurücknehmen.</translation>
    </message>
    <message>
        <source>Try a word from a setting's name, like “beta”, “login” or “dark”.</source>
        <translation>Versuch ein Wort aus dem Namen einer Einstellung, etwa „Beta“, „Anmeldung“ oder „dunkel“.</translation>
    </message>
    <message>
        <source>Turn off Show in Dock and Quillmoss stays in the menu bar only. Quit from the Dock keeps it there too.</source>
        <translation>Schalte „Im Dock anzeigen“ aus, und Quillmoss bleibt nur in der Menüleiste. Beenden aus dem Dock lässt es auch dort.</translation>
    </message>
    <message>
        <source>Up to %1 in total</source>
        <translation>Insgesamt bis zu %1</translation>
    </message>
    <message>
        <source>Update %1</source>
        <translation>%1 aktualisieren</translation>
    </message>
    <message>
        <source>Update to %1</source>
        <translation>Auf %1 aktualisieren</translation>
    </message>
    <message>
        <source>Updates here can affect projects that use these tools.</source>
        <translation>Updates hier können Projekte betreffen, die diese Werkzeuge nutzen.</translation>
    </message>
    <message>
        <source>Updates the developer marks as critical, usually because they fix a security problem.</source>
        <translation>Updates, die der Entwickler als kritisch markiert, meist weil sie ein Sicherheitsproblem beheben.</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Aktualisiere</translation>
    </message>
    <message>
        <source>Updating %1 of %2</source>
        <translation>Aktualisiere %1 von %2</translation>
    </message>
    <message>
        <source>Updating closes them, then opens them again when it’s done.</source>
        <translation>Das Update schließt sie und öffnet sie danach wieder.</translation>
    </message>
    <message>
        <source>Versions %1 · data %2</source>
        <translation>Versionen %1 · Daten %2</translation>
    </message>
    <message>
        <source>What changed,</source>
        <translation>Was sich geändert hat,</translation>
    </message>
    <message>
        <source>When you update an app that has a window open, Quillmoss asks whether to close it now or update it when you quit it. Apps in the menu bar or the background update without asking.</source>
        <translation>Aktualisierst du eine App mit offenem Fenster, fragt Quillmoss, ob sie jetzt geschlossen oder beim Beenden aktualisiert werden soll. Apps in der Menüleiste oder im Hintergrund aktualisieren ohne Nachfrage.</translation>
    </message>
    <message>
        <source>When you’ve chosen a beta channel inside an app, Quillmoss follows it too.</source>
        <translation>Hast du in einer App einen Beta-Kanal gewählt, folgt Quillmoss ihm auch.</translation>
    </message>
    <message>
        <source>Your email (required), for a reply when it’s fixed</source>
        <translation>Deine E-Mail (nötig), für eine Antwort, wenn es behoben ist</translation>
    </message>
    <message>
        <source>and when.</source>
        <translation>und wann.</translation>
    </message>
    <message>
        <source>can update.</source>
        <translation>können aktualisieren.</translation>
    </message>
    <message>
        <source>its own updates</source>
        <translation>eigene Updates</translation>
    </message>
    <message>
        <source>kept safe.</source>
        <translation>sicher aufbewahrt.</translation>
    </message>
    <message>
        <source>macOS blocked this update. Turn on Quillmoss in Privacy &amp; Security → App Management, then try again.</source>
        <translation>macOS hat dieses Update blockiert. Schalte Quillmoss unter Datenschutz &amp; Sicherheit → App-Verwaltung ein und versuch es erneut.</translation>
    </message>
    <message>
        <source>one place.</source>
        <translation>ein Ort.</translation>
    </message>
    <message>
        <source>skipped %1</source>
        <translation>%1 übersprungen</translation>
    </message>
    <message>
        <source>today, %1</source>
        <translation>heute, %1</translation>
    </message>
    <message>
        <source>yesterday, %1</source>
        <translation>gestern, %1</translation>
    </message>
    <message>
        <source>tools.</source>
        <translation>Werkzeuge.</translation>
    </message>
    <message>
        <source>up to %1</source>
        <translation>bis zu %1</translation>
    </message>
    <message>
        <source>up to date.</source>
        <translation>aktuell.</translation>
    </message>
    <message>
        <source>weren’t checked.</source>
        <translation>wurden nicht geprüft.</translation>
    </message>
    <message>
        <source>your apps.</source>
        <translation>deine Apps.</translation>
    </message>
    <message numerus="yes">
        <source>%n apps scanned</source>
        <translation>
            <numerusform>%n App geprüft</numerusform>
            <numerusform>%n Apps geprüft</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Update %n</source>
        <translation>
            <numerusform>%n aktualisieren</numerusform>
            <numerusform>%n aktualisieren</numerusform>
        </translation>
    </message>
    <message>
        <source>Copied while each app is closed, only when its data changed. The newest copy is always kept.</source>
        <translation>Kopiert, während die App geschlossen ist, und nur, wenn sich ihre Daten geändert haben. Die neueste Kopie bleibt immer erhalten.</translation>
    </message>
    <message>
        <source>Acknowledged here; macOS may still ask for access for a specific app.</source>
        <translation>Hier bestätigt; macOS kann für eine bestimmte App trotzdem noch nach Zugriff fragen.</translation>
    </message>
    <message>
        <source>Bring over %1 choices from MacUpdater?</source>
        <translation>%1 Entscheidungen aus MacUpdater übernehmen?</translation>
    </message>
    <message>
        <source>Last checked %1</source>
        <translation>Zuletzt geprüft %1</translation>
    </message>
    <message>
        <source>This Mac has %1 GB of memory.</source>
        <translation>Dieser Mac hat %1 GB Arbeitsspeicher.</translation>
    </message>
    <message>
        <source>Only before updates, and when you choose Back up now.</source>
        <translation>Nur vor Updates und wenn du „Jetzt sichern“ wählst.</translation>
    </message>
    <message>
        <source>Older ones go first once all data backups pass %1.</source>
        <translation>Ältere gehen zuerst, sobald alle Datensicherungen zusammen %1 überschreiten.</translation>
    </message>
    <message>
        <source>Quillmoss %1 · %2</source>
        <translation>Quillmoss %1 · %2</translation>
    </message>
    <message>
        <source>Stored in %1 › %2</source>
        <translation>Gespeichert in %1 › %2</translation>
    </message>
    <message>
        <source>%1 isn’t connected. Backups are paused until it is; updates still install.</source>
        <translation>%1 ist nicht verbunden. Sicherungen pausieren, bis es verbunden ist; Updates installieren weiterhin.</translation>
    </message>
    <message>
        <source>Moving backups… %1 of %2</source>
        <translation>Sicherungen werden verschoben … %1 von %2</translation>
    </message>
    <message>
        <source>npm keeps global packages in a folder only an admin can change, so Quillmoss can’t update it for you. Run this in Terminal; it asks for your Mac password.</source>
        <translation>npm legt globale Pakete in einem Ordner ab, den nur ein Admin ändern kann, darum kann Quillmoss sie nicht für dich aktualisieren. Führe dies im Terminal aus; es fragt nach deinem Mac-Passwort.</translation>
    </message>
    <message>
        <source>What’s new in %1</source>
        <translation>Neu in %1</translation>
    </message>
    <message>
        <source>This puts back the previous version of the app. You can also put back its settings from that version; any settings changed since are replaced. Its documents and other data stay as they are.</source>
        <translation>Dies stellt die vorige Version der App wieder her. Du kannst auch ihre Einstellungen aus dieser Version zurückholen; seither geänderte Einstellungen werden ersetzt. Ihre Dokumente und übrigen Daten bleiben, wie sie sind.</translation>
    </message>
    <message>
        <source>This puts back the previous version of the app. Its data and settings stay as they are now.</source>
        <translation>Dies stellt die vorige Version der App wieder her. Ihre Daten und Einstellungen bleiben, wie sie jetzt sind.</translation>
    </message>
    <message>
        <source>This puts back the previous version of the app. You can also put back its settings and its data from that version.</source>
        <translation>Dies stellt die vorige Version der App wieder her. Du kannst auch ihre Einstellungen und Daten aus dieser Version zurückholen.</translation>
    </message>
    <message>
        <source>This puts back the previous version of the app. You can also put back its data from that version.</source>
        <translation>Dies stellt die vorige Version der App wieder her. Du kannst auch ihre Daten aus dieser Version zurückholen.</translation>
    </message>
    <message>
        <source>Its saved data is %1 and uses %2 of disk space.</source>
        <translation>Ihre gesicherten Daten sind %1 groß und belegen %2 auf dem Volume.</translation>
    </message>
    <message>
        <source>This goes back a major version. Documents saved with the newer version may not open in the older one. The newer version stays in Updates.</source>
        <translation>Das geht eine Hauptversion zurück. Mit der neueren Version gesicherte Dokumente lassen sich in der älteren eventuell nicht öffnen. Die neuere Version bleibt unter „Updates“.</translation>
    </message>
    <message>
        <source>Its data goes back only if you choose to roll back with its data.</source>
        <translation>Ihre Daten gehen nur zurück, wenn du mit ihren Daten zurücksetzt.</translation>
    </message>
    <message>
        <source>You can undo this afterwards: the newer version is kept.</source>
        <translation>Du kannst das danach rückgängig machen: Die neuere Version bleibt erhalten.</translation>
    </message>
    <message>
        <source>none critical</source>
        <translation>keine kritisch</translation>
    </message>
    <message numerus="yes">
        <source>%1 · %n from the App Store</source>
        <translation>
            <numerusform>%1 · %n aus dem App Store</numerusform>
            <numerusform>%1 · %n aus dem App Store</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n from the App Store</source>
        <translation>
            <numerusform>%n aus dem App Store</numerusform>
            <numerusform>%n aus dem App Store</numerusform>
        </translation>
    </message>
    <message>
        <source>From the App Store</source>
        <translation>Aus dem App Store</translation>
    </message>
    <message>
        <source>Quillmoss can install</source>
        <translation>Quillmoss kann installieren</translation>
    </message>
    <message>
        <source>Download yourself</source>
        <translation>Selbst laden</translation>
    </message>
    <message numerus="yes">
        <source>Delete the backups of %n apps?</source>
        <translation>
            <numerusform>Die Sicherungen von %n App löschen?</numerusform>
            <numerusform>Die Sicherungen von %n Apps löschen?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Answers kept for %n apps</source>
        <translation>
            <numerusform>Antworten für %n App gespeichert</numerusform>
            <numerusform>Antworten für %n Apps gespeichert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Set up %n apps</source>
        <translation>
            <numerusform>%n App eingerichtet</numerusform>
            <numerusform>%n Apps eingerichtet</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The previous version is kept for %n days, so you can roll back.</source>
        <translation>
            <numerusform>Die vorherige Version wird %n Tag aufbewahrt, damit du zurückkehren kannst.</numerusform>
            <numerusform>Die vorherige Version wird %n Tage aufbewahrt, damit du zurückkehren kannst.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Backups use %1 (data %2) for %3 apps</source>
        <translation>
            <numerusform>Sicherungen belegen %1 (Daten %2) für %3 App</numerusform>
            <numerusform>Sicherungen belegen %1 (Daten %2) für %3 Apps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Backups use %1 for %2 apps</source>
        <translation>
            <numerusform>Sicherungen belegen %1 für %2 App</numerusform>
            <numerusform>Sicherungen belegen %1 für %2 Apps</numerusform>
        </translation>
    </message>
</context>
</TS>
