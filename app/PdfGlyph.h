#pragma once
// The 16 x 16 picture of the save command: a red PDF document sheet with a folded corner, and its greyed
// twin for the disabled button. Drawn at run time; no image files ship with the program.

#include <QIcon>
#include <QImage>

// One glyph on a transparent background; AEnabled false gives the grey twin.
QImage PdfGlyph(bool AEnabled);

// Both glyphs as one icon: the red one for the normal modes, the grey one for QIcon::Disabled.
QIcon PdfGlyphIcon();
