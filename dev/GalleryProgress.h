#pragma once

namespace quillmoss {
class DataProgress;
}

// The data copies the gallery's progress sheet shows running, by the bundle ids it names: a
// backup and restores of unknown and of known size.
void showGalleryDataCopies(quillmoss::DataProgress &store);
