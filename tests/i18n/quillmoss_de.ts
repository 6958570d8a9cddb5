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
</context>
</TS>
