<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The English catalogue: the keys are the English texts themselves, so it holds only the
     texts with a count ("%n"), in their singular and plural forms. Add each new one by hand: a test fails on one left out. -->
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Quillmoss</name>
    <message numerus="yes">
        <source>%n critical updates</source>
        <translation>
            <numerusform>%n critical update</numerusform>
            <numerusform>%n critical updates</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n updates ready</source>
        <translation>
            <numerusform>%n update ready</numerusform>
            <numerusform>%n updates ready</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Backed up data for %n apps.</source>
        <translation>
            <numerusform>Backed up data for %n app.</numerusform>
            <numerusform>Backed up data for %n apps.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n apps were unchanged since their last backup.</source>
        <translation>
            <numerusform>%n app was unchanged since its last backup.</numerusform>
            <numerusform>%n apps were unchanged since their last backup.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n apps</source>
        <translation>
            <numerusform>%n app</numerusform>
            <numerusform>%n apps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n apps hidden by category filters</source>
        <translation>
            <numerusform>%n app hidden by category filters</numerusform>
            <numerusform>%n apps hidden by category filters</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n apps read</source>
        <translation>
            <numerusform>%1 of %n app read</numerusform>
            <numerusform>%1 of %n apps read</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n apps scanned</source>
        <translation>
            <numerusform>%n app scanned</numerusform>
            <numerusform>%n apps scanned</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n apps couldn’t be checked</source>
        <translation>
            <numerusform>%n app couldn’t be checked</numerusform>
            <numerusform>%n apps couldn’t be checked</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n updates</source>
        <translation>
            <numerusform>%n update</numerusform>
            <numerusform>%n updates</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Fix %n tools</source>
        <translation>
            <numerusform>Fix %n tool</numerusform>
            <numerusform>Fix %n tools</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 · %n from the App Store</source>
        <translation>
            <numerusform>%1 · %n from the App Store</numerusform>
            <numerusform>%1 · %n from the App Store</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n apps to get yourself</source>
        <translation>
            <numerusform>%n app to get yourself</numerusform>
            <numerusform>%n apps to get yourself</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n apps to install</source>
        <translation>
            <numerusform>%n app to install</numerusform>
            <numerusform>%n apps to install</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n can’t update yet</source>
        <translation>
            <numerusform>%n can’t update yet</numerusform>
            <numerusform>%n can’t update yet</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n critical</source>
        <translation>
            <numerusform>%n critical</numerusform>
            <numerusform>%n critical</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n from the App Store</source>
        <translation>
            <numerusform>%n from the App Store</numerusform>
            <numerusform>%n from the App Store</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n more</source>
        <translation>
            <numerusform>%n more</numerusform>
            <numerusform>%n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n updates selected</source>
        <translation>
            <numerusform>%n update selected</numerusform>
            <numerusform>%n updates selected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n waiting</source>
        <translation>
            <numerusform>%n waiting</numerusform>
            <numerusform>%n waiting</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Filtered %n</source>
        <translation>
            <numerusform>Filtered %n</numerusform>
            <numerusform>Filtered %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Finished updating %n apps.</source>
        <translation>
            <numerusform>Finished updating %n app.</numerusform>
            <numerusform>Finished updating %n apps.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Finished. %n apps couldn’t be installed.</source>
        <translation>
            <numerusform>Finished. %n app couldn’t be installed.</numerusform>
            <numerusform>Finished. %n apps couldn’t be installed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Finished. %n apps installed.</source>
        <translation>
            <numerusform>Finished. %n app installed.</numerusform>
            <numerusform>Finished. %n apps installed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Install %n apps</source>
        <translation>
            <numerusform>Install %n app</numerusform>
            <numerusform>Install %n apps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Update %n</source>
        <translation>
            <numerusform>Update %n</numerusform>
            <numerusform>Update %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Updating %n selected apps…</source>
        <translation>
            <numerusform>Updating %n selected app…</numerusform>
            <numerusform>Updating %n selected apps…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Found %n new apps.</source>
        <translation>
            <numerusform>Found %n new app.</numerusform>
            <numerusform>Found %n new apps.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n attachments</source>
        <translation>
            <numerusform>%n attachment</numerusform>
            <numerusform>%n attachments</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n apps keep no data where Quillmoss looks.</source>
        <translation>
            <numerusform>%n app keeps no data where Quillmoss looks.</numerusform>
            <numerusform>%n apps keep no data where Quillmoss looks.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved before updates for %n apps. Turn it on for more in an app’s details.</source>
        <translation>
            <numerusform>Saved before updates for %n app. Turn it on for more in an app’s details.</numerusform>
            <numerusform>Saved before updates for %n apps. Turn it on for more in an app’s details.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete the backups of %n apps?</source>
        <translation>
            <numerusform>Delete the backups of %n app?</numerusform>
            <numerusform>Delete the backups of %n apps?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 apps scanned</source>
        <translation>
            <numerusform>%1 app scanned</numerusform>
            <numerusform>%1 apps scanned</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Answers kept for %n apps</source>
        <translation>
            <numerusform>Answers kept for %n app</numerusform>
            <numerusform>Answers kept for %n apps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Exported %n apps</source>
        <translation>
            <numerusform>Exported %n app</numerusform>
            <numerusform>Exported %n apps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Set up %n apps</source>
        <translation>
            <numerusform>Set up %n app</numerusform>
            <numerusform>Set up %n apps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>MacUpdater was told to leave %n apps or versions alone. Quillmoss can do the same.</source>
        <translation>
            <numerusform>MacUpdater was told to leave %n app or version alone. Quillmoss can do the same.</numerusform>
            <numerusform>MacUpdater was told to leave %n apps or versions alone. Quillmoss can do the same.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The previous version is kept for %n days, so you can roll back.</source>
        <translation>
            <numerusform>The previous version is kept for %n day, so you can roll back.</numerusform>
            <numerusform>The previous version is kept for %n days, so you can roll back.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>A copy of each app from before it updates, kept %n days, so you can roll back.</source>
        <translation>
            <numerusform>A copy of each app from before it updates, kept %n day, so you can roll back.</numerusform>
            <numerusform>A copy of each app from before it updates, kept %n days, so you can roll back.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Backups use %1 (data %2) for %3 apps</source>
        <translation>
            <numerusform>Backups use %1 (data %2) for %3 app</numerusform>
            <numerusform>Backups use %1 (data %2) for %3 apps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Backups use %1 for %2 apps</source>
        <translation>
            <numerusform>Backups use %1 for %2 app</numerusform>
            <numerusform>Backups use %1 for %2 apps</numerusform>
        </translation>
    </message>
</context>
</TS>
