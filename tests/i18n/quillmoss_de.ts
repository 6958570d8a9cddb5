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
</context>
</TS>
