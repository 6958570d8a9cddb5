#pragma once

#include <QString>

// Puts the stand-ins of dev/tools (defaults, launchctl, pkgutil, spctl) where the program looks
// for those tools under the sample Mac's `systemRoot`: small scripts that run the stand-in with
// `inspector` answering for it, unless the environment names another. Without them a sample
// Mac's update keeps no settings, and its package and Gatekeeper checks find no tool. False
// (after saying why on stderr) when that fails.
bool addSampleSystemTools(const QString &systemRoot, const QString &inspector);

// Gives the sample's Notekeeper settings in the preferences folder, as an app that has been used
// keeps them; an update then keeps them with the version it replaces. False (after saying why)
// when they cannot be written.
bool writeSampleAppSettings();
