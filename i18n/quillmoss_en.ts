<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The English catalogue: the keys are the English texts themselves, so it holds only the
     texts with a count ("%n"), in their singular and plural forms. Add each new one by hand. -->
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
</context>
</TS>
