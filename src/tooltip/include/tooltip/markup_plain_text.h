// A tooltip's words without its markup, for what reads text aloud.
#pragma once

namespace sombrel {

// The text pieces of markup in order; a line break, tab or rule between them
// becomes one blank, and blanks never double or stand at either end. Cut to
// size - 1 characters, always terminated.
void MarkupPlainText(const char* markup, char* out, int size);

}  // namespace sombrel
