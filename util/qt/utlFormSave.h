#pragma once
// Keeps a window's place, size and state between runs.
//
// A window creates its saver when it opens and deletes it when it closes:
//   FFormSave = std::make_unique<TutlFormSave>(this, "Orvella\\FormProperties");
// Construction restores what was stored last time; destruction stores the current
// geometry. The file is "<last part of key>Forms.ini" in the settings folder
// (ExeRelativePath), one section per window named after the window's objectName()
// (or the section given), entries Top, Left, Width, Height and WindowState
// (0 normal, 1 minimized, 2 maximized), written as plain key=value text (TutlIniFile).
// What is restored is fitted to the screens there are now (FitOnScreen).
#include <QPointer>
#include <optional>
#include <QWidget>
#include <string>

class TutlFormSave {
public:
  // section: the ini section; empty means form->objectName(), or the last part of the
  // key when the form has no name. opener: the window that opened form; none given, the
  // window of form's parent, if it has one.
  //
  // A window with an opener (a dialog) opens centred over it, at its remembered size; the
  // remembered place is taken only when it lies over the opener (a place kept by another
  // program's window sharing the file, or over another screen, is not).
  TutlFormSave(QWidget* form, const std::string& key, const std::string& section = {},
               QWidget* opener = nullptr);
  ~TutlFormSave();  // runs Save()
  TutlFormSave(const TutlFormSave&) = delete;
  TutlFormSave& operator=(const TutlFormSave&) = delete;

  // Reads the geometry back; runs from the constructor.
  void Restore();
  // Writes the geometry; runs from the destructor (which drops a failure). Writes nothing
  // before Restore(). Throws std::runtime_error when the file cannot be written.
  void Save();

  const std::string& IniFile() const { return FIniFile; }
  const std::string& Section() const { return FSection; }
  // False for fixed-size windows: only the position is kept.
  bool SaveSize() const { return FSaveSize; }

  // "Orvella\FormMemo" -> "FormMemoForms.ini" (name only; no folder).
  static std::string IniFileName(const std::string& key);

private:
  QPointer<QWidget> FForm;
  QPointer<QWidget> FOpener;
  bool FLoaded = false;
  int FLoadedWidth = 0;
  int FLoadedHeight = 0;
  bool FSaveSize = true;
  bool FWindowStateLoaded = false;
  std::string FIniFile;
  std::string FSection;
};

// The place and size of a window's outer rectangle (frame included) that keep it inside
// area: the size shrunk to the area (never below minimum), then the window moved in from
// any edge it is past. A window larger than the area even at its minimum keeps its top
// left corner in the area.
QRect FitIntoArea(const QRect& outer, const QRect& area, const QSize& minimum = {});

// Fits a top-level window into the available area of the screen that holds most of it,
// or of the primary screen when it is on none of the screens there are now. A window
// that has not been placed yet (its position left to the window manager) only has its
// size fitted.
void FitOnScreen(QWidget* window);

// Where a window of outer size opens over the opener's outer rectangle: centred on it, or
// at remembered (the outer top left corner) when that place's centre lies over it.
QPoint PlaceOverOpener(const QSize& outer, const QRect& opener, const std::optional<QPoint>& remembered);

// Whether a growth since the last restore of 1 to 7 pixels in both directions, taken
// as an artefact of the window frame rather than a resize by the user.
bool IsFrameArtefact(int loadedWidth, int loadedHeight, int width, int height);
