#pragma once
// "Import from iTunes": every track of the media library, one a step, becomes a library
// song with its genre, grouping and rating as attributes, or lends them to the song the
// library already has for its file. At the end the user saves or discards the changes.
#include <string>

#include "itunes/iTunesStepWindow.h"

class TFormImportiTunes : public TiTunesStepWindow {
  Q_OBJECT
public:
  explicit TFormImportiTunes(QWidget* parent = nullptr);
  void Start(TCommonTasks& tasks, TiTunesAPI* library, const std::string& delimiters);
  bool Step() override;

  void ButtonOkClick();
  void ButtonCancelClick();

  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;

protected:
  void resizeEvent(QResizeEvent* e) override;
  void CloseBoxClick() override { ButtonCancelClick(); }
  void ProgressShown() override;

private:
  void ImportTrack(const std::string& artist, const std::string& album, const std::string& name,
                   const std::string& location, const std::string& attributes);
  // The names of text that the attribute list can take, the others logged.
  std::string FitAttributeNames(const std::string& text);
  void Discard();
  std::string FDelimiters;
  bool FAdded = false;  // songs added since the status bar was last brought up to date
};
