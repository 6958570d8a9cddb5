#pragma once

namespace quillmoss {

class HistoryStore;
class QuillmossModel;

// Empties the history and saves it, then tells so in the model's notice, whose undo puts every
// cleared entry back. The undo may come after whoever cleared is gone, and does nothing once
// the store is.
void clearHistoryWithUndo(QuillmossModel &model, HistoryStore &history);

} // namespace quillmoss
