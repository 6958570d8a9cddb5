#pragma once

namespace quillmoss {

class BackupApps;
class BackupHousekeeping;
class InstallLeftovers;
class QuillmossModel;
class RollbackArchives;
struct ModelServices;

// Fills the model's hooks into the backup store: the housekeeping pass at start, the kept-app
// sidecars brought up to date after each scan with the returned apps they leave waiting, and
// the forward archive and rollback settings its undo and rollback answers read. Everything
// handed in must outlive the model.
void installBackupStore(ModelServices &services, BackupHousekeeping &housekeeping, BackupApps &apps,
                        const RollbackArchives &archives);

// Fills the model's launch sweep of what killed installs left, in the system's temporary
// folder among others; `leftovers` must outlive the model.
void installLeftoverSweep(ModelServices &services, InstallLeftovers &leftovers);

// What the model tells the store: a lowered kept-version count trims every app, and a returned
// app the user dealt with is marked handled.
void connectBackupStore(QuillmossModel &model, BackupHousekeeping &housekeeping, BackupApps &apps);

// Lets the store keep each app's icon, drawn by the UI foundation; in a run without a GUI
// application none is drawn.
void installKeptAppIcons();

} // namespace quillmoss
