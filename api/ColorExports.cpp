// The colour exports: the conversions of the colour code, framed. Only the two
// that show or draw a colour lock the model's drawing; a handle that names no
// drawing only skips the lock.
#include "api/ExportFrame.h"
#include "api/qorInterface.h"
#include "shell/Models.h"
#include "elements/Colors.h"

TColor ColorConvertColor(ModelHandle model, TColor color) {
  return _ExportRun("ColorConvertColor", color, [&](TColor& drawn) {
    TDocumentLock lock(_ModelGetDocument(model));
    drawn = _ColorConvertColor(color);
  });
}

bool ColorSelectColor(ModelHandle model, TColor* color) {
  return _ExportRun("ColorSelectColor", false, [&](bool& chosen) {
    if (!color) return;
    TDocumentLock lock(_ModelGetDocument(model));
    TColor choice = *color;
    if (!_ColorSelectColor(choice)) return;
    *color = choice;
    chosen = true;
  });
}

TColor CMYKToColor(const char* cmyk) {
  return _ExportRun("CMYKToColor", TColor{0}, [&](TColor& color) {
    if (cmyk && *cmyk) color = _CMYKToColor(qorString(cmyk));
  });
}

shortstring ColorToCMYK(TColor color) {
  return _ExportRun("ColorToCMYK", _ExportShortString(qorString()),
                    [&](shortstring& text) { text = _ExportShortString(_ColorToCMYK(color)); });
}
