#pragma once
// The attribute chooser: one check box per attribute name, laid out in columns, with
// OK and Cancel. Built afresh for each use:
//   TFormSongSearch form(parent);
//   int r = form.Execute("Select Attributes of Songs", AttributeNames, text, 0);
// Modes: 0 all boxes, none checked (the starting text is dropped); 1 only the names
// of the starting text shown, none checked; 2 all boxes, the names of the starting
// text checked. Returns 1 for OK (text := the checked names in list order), 2 for
// Cancel, Escape or the close box (text untouched).
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QPushButton;
class TAttributeList;
class TutlFormSave;

constexpr int MaxChooserBoxes = 600;

// Where ArrangeBoxes puts everything, for a client area of clientWidth x clientHeight.
struct TSongSearchLayout {
  int Rows = 0;     // boxes per column (at least 1)
  int Cols = 0;
  int Width = 0;    // width of every box
  std::vector<int> Left, Top;  // per box, 0-based
  int OkLeft = 0, CancelLeft = 0, ButtonTop = 0;
};
TSongSearchLayout SongSearchLayout(int clientWidth, int clientHeight, int boxCount, int okWidth,
                                   int cancelWidth);

class TFormSongSearch : public QDialog {
  Q_OBJECT
public:
  explicit TFormSongSearch(QWidget* parent = nullptr);
  ~TFormSongSearch() override;

  int Execute(const std::string& caption, const TAttributeList& names, std::string& selection,
              int mode);

  // The boxes of this showing, 1-based as the names they show.
  int BoxCount() const { return static_cast<int>(FBoxes.size()); }
  QCheckBox* Box(int i) const { return FBoxes.at(i - 1); }
  QPushButton* ButtonOk() const { return FButtonOk; }
  QPushButton* ButtonCancel() const { return FButtonCancel; }

  void reject() override;  // Escape and the close box: Cancel

protected:
  void resizeEvent(QResizeEvent* e) override;

private:
  void CreateBoxes();
  void ArrangeBoxes();
  void ApplySelection();
  void CollectSelection();

  QPushButton* FButtonOk;
  QPushButton* FButtonCancel;
  const TAttributeList* FNames = nullptr;
  std::string FSelection;
  std::string FStartSelection;
  std::vector<QCheckBox*> FBoxes;
  std::vector<std::string> FCaptions;  // the name behind each box
  int FMode = 0;
  std::unique_ptr<TutlFormSave> FFormSave;
};
