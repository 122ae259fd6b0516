#pragma once
// The main window every edition shares: menus, tool bar, now-playing button, library
// tree, selection pane, status bar and the 1.5-second timer. Each edition derives its
// TFormMain from it, sets the caption and adds its own menu items.
#include <QIcon>
#include <QListWidget>
#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controller/CommonTasks.h"
#include "controller/FHelp.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeView;
class TLibraryTreeModel;
class TutlFormSave;
class TFormMainCommon;

// The selection pane: the songs sent to the player, one full path a line. A drag out of
// it starts at once and carries every line (as a file list and as the drop block); a
// tree node dropped onto it adds the node's caption. A line too long for the pane is cut
// in its middle, so the file name stays in sight; its tooltip holds the whole path. The
// song playing is marked.
class TSelectionPane : public QListWidget {
  Q_OBJECT
public:
  explicit TSelectionPane(TFormMainCommon* form);
  QStringList Lines() const;
  // Marks the line of the song playing: its path, or (players that only tell a name) the
  // line whose file name it is; empty: none.
  void SetPlaying(const QString& pathOrName);
  bool IsPlaying(int row) const;
  // The data a drag out of the pane carries for lines.
  static QMimeData* DragData(const QStringList& lines);
  static constexpr const char* DropBlockMime = "application/x-orvella-dropfiles";

protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

private:
  void MarkLines(int first, int last);

  TFormMainCommon* FForm;
  QString FPlaying;
  QIcon FPlayingIcon;
};

class TFormMainCommon : public QMainWindow, public IMainFormLink {
  Q_OBJECT
public:
  struct TEdition {
    std::string GeometryKey;   // "Orvella\\VLC", ...
    QRect FirstRunGeometry;    // place and size before anything was saved
    QString HelpName;          // base name of the help page ("OVVLC")
    QString ProductName;       // "Orvella VLC Edition", shown in the About box
    TPlayerFactory MakePlayer;
    std::vector<std::string> MusicExtensions;  // what "Show New Songs" reports
    // Shown when making the player fails, the program then running without one; empty:
    // the failure is not caught.
    std::string PlayerCreationError;
  };

  TFormMainCommon(IModalUI& ui, const TEdition& edition, QWidget* parent = nullptr);
  ~TFormMainCommon() override;

  // IMainFormLink
  QTreeView* TreeView() override { return TreeView1; }
  bool ByArtistChecked() const override;
  bool ByAlbumChecked() const override;
  void SetViewChecks(bool byArtist, bool byAlbum) override;
  QString NowPlayingCaption() const override;
  void RefreshTree() override;
  void UpdateStatusBar() override;
  void ShowStatusMessage(const QString& text) override;
  int ClientWidth() const override;
  int TreeWidth() const override;
  void SetTreeWidth(int width) override;
  QWidget* DialogParent() override { return this; }
  void LibraryLoaded() override;

  TCommonTasks& Tasks() { return *FTasks; }
  // A command of an edition that uses the library: disabled while the library is read.
  void NeedsLibrary(QAction* action);
  // What the tree and the status bar say while the library is read.
  static QString LoadingText();
  IModalUI& UI() { return FUI; }

  // Handlers, public so that an edition and the tests can reach them.
  void Timer1Timer();
  void FormResize();
  void SelectForPlayerClick();
  void SavePlayList1Click();
  void SelectiveAddtoPlaylist1Click();
  void Playnow1Click();
  void AddbyArtistFolder1Click();
  void ByArtist1Click();
  void ByAlbum1Click();
  void TreeView1DblClick();
  void PopupMenu1Popup();
  // In-place editing of a tree node: whether it may begin, and its confirmation.
  bool TreeView1Editing(const QModelIndex& node);
  void TreeView1Edited(const QModelIndex& node, const QString& newCaption);
  void ToolButtonClearClick();
  void ClearSongs1Click();
  void EditDatabaseFile1Click();
  void EditAttributeFile1Click();
  // Opens the help page in the help window (one a main window), or brings it forward.
  void Help2Click();
  // The edition's help page: the installed one, else the build tree's; empty: none.
  QString HelpPage() const;
  TFormHelp* HelpWindow() const { return FHelpWindow; }
  void About1Click();
  void SelectionPaneDragDrop(QObject* source);
  // The first steps shown over an empty tree, with or without a root music folder set.
  static QString FirstStepsText(bool rootSet);
  // Lists the saved selections in the "Saved Selections" menu (when it is about to show).
  void SavedSelections1Popup();
  // A saved selection chosen from the menu: to the player, or exported.
  void SavedSelectionClick(const std::string& name, bool toExport);

  // How a file is opened in the user's associated program (tests replace it); the help
  // window's "Open in browser" uses it too.
  std::function<void(const QString& path)> OpenDocument;

  // Controls, named as the rest of the program knows them.
  QToolBar* ToolBar1 = nullptr;
  QAction* ToolButtonAdd = nullptr;
  QAction* ToolButtonSelect = nullptr;
  QAction* ToolButtonPlay = nullptr;
  QAction* ToolButtonStop = nullptr;
  QAction* ToolButtonPause = nullptr;
  QAction* ToolButtonClear = nullptr;
  QLabel* LabelThreadedFile = nullptr;
  QAction* LabelThreadedFileAction = nullptr;  // shows and hides the label on the tool bar
  QFrame* PanelNowPlaying = nullptr;
  QPushButton* ButtonNowPlaying = nullptr;
  QTreeView* TreeView1 = nullptr;
  TLibraryTreeModel* TreeModel1 = nullptr;  // TreeView1's nodes
  QLabel* LabelFirstSteps = nullptr;  // over the empty tree: what to do first
  QSplitter* Splitter1 = nullptr;
  TSelectionPane* SelectionPane = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QWidget* StatusPanelHost = nullptr;  // holds the four panels, each placed by FormResize
  QLabel* StatusPanels[4] = {};
  QTimer* Timer1 = nullptr;

  QMenu* Song1 = nullptr;  // "&File"
  QAction* SelectForPlayer = nullptr;
  QAction* SelectforExport1 = nullptr;
  QAction* SavePlayList1 = nullptr;  // "Save Selection as Play List..."
  QMenu* SavedSelections1 = nullptr;  // "Saved Selections": one item a saved selection, then:
  QAction* NoSavedSelections1 = nullptr;  // shown when there is none
  QMenu* ExportSaved1 = nullptr;      // "Export": the saved selections again, to export
  QAction* SaveSelectionAs1 = nullptr;  // "Save this selection as..."
  QAction* ManageSelections1 = nullptr;  // "Manage..."
  QAction* AddbyArtistFolder1 = nullptr;
  QAction* DefineAttributes1 = nullptr;
  QAction* FindNewSongs1 = nullptr;
  QAction* FindMissingSongs1 = nullptr;
  QAction* CopyMissingSongs1 = nullptr;
  QAction* Properties1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* View1 = nullptr;
  QAction* ByArtist1 = nullptr;
  QAction* ByAlbum1 = nullptr;
  QMenu* Player1 = nullptr;
  QAction* Play1 = nullptr;
  QAction* Pause1 = nullptr;
  QAction* Stop1 = nullptr;
  QAction* ClearSongs1 = nullptr;
  QMenu* Advanced1 = nullptr;
  QAction* EditDatabaseFile1 = nullptr;
  QAction* EditAttributeFile1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* Help2 = nullptr;
  QAction* About1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Attributes1 = nullptr;
  QAction* SelectiveAddtoPlaylist1 = nullptr;
  QAction* Playnow1 = nullptr;
  QAction* SelectiveExport1 = nullptr;
  QMenu* PopupMenuSelection = nullptr;  // the selection pane's pop-up
  QAction* SavePlayList2 = nullptr;     // "Save Selection as Play List..."
  QAction* SaveSelectionAs2 = nullptr;  // "Save this selection as..."

signals:
  // The library read at the start is in: shown in the tree, its commands enabled.
  void LibraryIn();

protected:
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

  // Runs a command; an error it does not handle itself is reported, the window stays.
  void Guarded(const std::function<void()>& command);

private:
  void BuildMenus();
  void BuildToolBar();
  void BuildClientArea();
  void FormActivate();
  void OpenLibraryFile(const std::string& folder, const std::string& name);
  void ShowFilesLabel(bool visible);
  void ShowFirstSteps();
  void EnableLibraryCommands(bool enabled);
  // The library is read once the window has been painted (or at once when it is not shown),
  // so that it appears with the processor to itself.
  void LoadLibraryLater(int ms);
  // The now-playing text on its button, fitted to the button's width.
  void ShowNowPlaying();

  IModalUI& FUI;
  TEdition FEdition;
  std::unique_ptr<TutlFormSave> FFormSave;
  std::unique_ptr<TCommonTasks> FTasks;
  bool FFirstActivate = true;
  bool FShown = false;
  int FTreeWidth = 0;
  QPersistentModelIndex FEditIndex;  // the node being edited, invalid once the tree was rebuilt
  QString FEditOldName;
  QString FStatusNote;  // shown in the last panel for a while, instead of "Orvella"
  QTimer* FStatusNoteTimer = nullptr;
  std::vector<QAction*> FSavedSelectionItems;  // the names listed in SavedSelections1
  std::vector<QPointer<QAction>> FLibraryActions;  // disabled while the library is read
  QPointer<TFormHelp> FHelpWindow;
  QString FNowPlaying;       // the now-playing text as the player gave it
  QString FNowPlayingShown;  // what the button was given for it
};
