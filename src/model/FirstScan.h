#pragma once

namespace quillmoss {

class QuillmossModel;

// Whether the window shows the first scan: a rescan keeps the records it has, so only a scan
// with none yet reads as the first.
bool showsFirstScan(const QuillmossModel &model);

} // namespace quillmoss
