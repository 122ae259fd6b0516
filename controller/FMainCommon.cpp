/*
 * Builds and runs the main window of the music library: menus, a tool bar, a now-playing strip, a
 * library tree beside a pane of songs sent to the player, and a four-panel status bar. Every menu
 * and tool command runs through Guarded, which turns any exception into an error message and marks
 * a command as under way, so the 1.5-second poll in Timer1Timer skips its turn. The library work
 * is done by a TCommonTasks object, made in the constructor once the widgets it is handed exist.
 * Loading starts after the first paint, show or event-loop turn, and the actions registered by
 * NeedsLibrary stay disabled until LibraryLoaded.
 */
#include "controller/FMainCommon.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>

#include "BuildInfo.h"
#include "controller/FAbout.h"
#include "controller/FHelp.h"
#include "controller/LibraryTreeModel.h"
#include "store/utlTextFileRdr.h"
#include "util/i18n/utlShownText.h"
#include "util/qt/utlCaption.h"
#include "util/qt/utlFormSave.h"
#include "util/qt/utlNestedWait.h"
#include "util/utlThreadedFile.h"

namespace {

// Only marked for translation here; it is translated where it is shown, in the destructor.
constexpr const char* MsgErrorFreeingTasks = QT_TRANSLATE_NOOP("TFormMainCommon", "Error Freeing Common Tasks                     ");

// Lets an in-place edit begin only where the main window allows it, and hands the
// confirmed caption to the main window instead of writing it into the node.
class TTreeEditDelegate : public QStyledItemDelegate {
public:
  // The delegate is parented to the tree, so the tree deletes it; the form pointer is used but
  // never owned.
  TTreeEditDelegate(TFormMainCommon* form, QTreeView* tree) : QStyledItemDelegate(tree), FForm(form) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // Returning null refuses the edit, so the view stays in browse mode for any node
    // TreeView1Editing rejects.
    if (!FForm->TreeView1Editing(index)) return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
  // The model argument is ignored: nothing is written into the model here, and the caption reaches
  // the node only through TreeView1Edited.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) return;
    const QString text = line->text();
    // The rename may show messages; let the editor close first. The node is found again
    // by its place, so a tree rebuilt meanwhile is never touched through a stale node.
    QTimer::singleShot(0, FForm, [form = FForm, place = QPersistentModelIndex(index), text] {
      if (place.isValid()) form->TreeView1Edited(place, text);
    });
  }

private:
  TFormMainCommon* FForm;
};

// Gives the theme icon of that name, or the style's standard pixmap where the theme has none.
QIcon ToolIcon(const char* themeName, QStyle::StandardPixmap fallback) {
  return QIcon::fromTheme(themeName, QApplication::style()->standardIcon(fallback));
}

// An empty widget of fixed width that spaces the tool buttons apart on the tool bar.
QWidget* Gap(QWidget* parent, const char* name, int width) {
  auto* w = new QWidget(parent);
  w->setObjectName(name);
  w->setFixedWidth(width);
  return w;
}

}  // namespace

// ---------------------------------------------------------------- selection pane

namespace {

// A bool stored on each line; IsPlaying reads it, and MarkLines compares against it so a line
// already in the right state is left alone.
constexpr int kPlayingRole = Qt::UserRole + 1;

// Lays each line out as wide as the pane, so that the view cuts a longer one (in its
// middle) instead of scrolling sideways.
class TPaneLineDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // A width of 0 asks for no width, so the content never grows wider than the viewport; with the
  // horizontal bar off, long paths are cut in the middle instead.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(0, QStyledItemDelegate::sizeHint(option, index).height());
  }
};

}  // namespace

// Parented to the form at first; BuildClientArea moves it into the splitter.
TSelectionPane::TSelectionPane(TFormMainCommon* form) : QListWidget(form), FForm(form) {
  setObjectName("SelectionPane");
  setAccessibleName(tr("Songs for the player"));
  setAccessibleDescription(tr("The songs sent to the player, one path a line; the song playing is marked"));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::CopyAction);
  setTextElideMode(Qt::ElideMiddle);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setItemDelegate(new TPaneLineDelegate(this));
  // Looked up here: a theme lookup while the player is polled would hold the window.
  FPlayingIcon = QIcon::fromTheme("media-playback-start", QApplication::style()->standardIcon(QStyle::SP_MediaPlay));
  // Every line added, by a drop or by whatever calls addItem, gets its tooltip and its playing
  // mark at once, without waiting for the next SetPlaying.
  connect(model(), &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { MarkLines(first, last); });
}

// Only a change of value rescans the lines; the poll calls this every 1.5 seconds, so an unchanged
// song costs nothing. An empty value clears every mark.
void TSelectionPane::SetPlaying(const QString& pathOrName) {
  if (pathOrName == FPlaying) return;
  FPlaying = pathOrName;
  MarkLines(0, count() - 1);
}

bool TSelectionPane::IsPlaying(int row) const {
  const QListWidgetItem* line = item(row);
  // A row out of range gives no item and reads as not playing.
  return line && line->data(kPlayingRole).toBool();
}

void TSelectionPane::MarkLines(int first, int last) {
  // first and last come from rowsInserted, or from SetPlaying as 0 and count()-1; on an empty pane
  // last is -1 and the loop does nothing.
  for (int row = std::max(0, first); row <= last && row < count(); ++row) {
    QListWidgetItem* line = item(row);
    const QString path = line->text();
    if (line->toolTip() != path) line->setToolTip(path);
    // A full path must match exactly. A bare name (no '/') also matches by file name or by the
    // name without its last suffix: "Song" or "Song.mp3" both mark the line "/m/A/Song.mp3".
    const bool mark = !FPlaying.isEmpty() &&
                      (path == FPlaying || (!FPlaying.contains('/') && (QFileInfo(path).fileName() == FPlaying ||
                                                                       QFileInfo(path).completeBaseName() == FPlaying)));
    // Lines already in the right state are skipped, so the font and icon are only touched on a
    // change.
    if (line->data(kPlayingRole).toBool() == mark) continue;
    line->setData(kPlayingRole, mark);
    QFont font = line->font();
    font.setBold(mark);
    line->setFont(font);
    line->setIcon(mark ? FPlayingIcon : QIcon());
  }
}

QStringList TSelectionPane::Lines() const {
  QStringList lines;
  lines.reserve(count());
  for (int i = 0; i < count(); ++i) lines.append(item(i)->text());
  return lines;
}

// Packs the same lines three ways: file URLs, plain text with one path a line, and the block from
// BuildDropBlock under DropBlockMime when it gives one. The QDrag that receives it through
// setMimeData takes ownership.
QMimeData* TSelectionPane::DragData(const QStringList& lines) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& l : lines) urls.append(QUrl::fromLocalFile(l));
  data->setUrls(urls);
  data->setText(lines.join('\n'));
  if (auto block = TCommonTasks::BuildDropBlock(lines))
    data->setData(DropBlockMime, QByteArray(reinterpret_cast<const char*>(block->data()),
                                            static_cast<qsizetype>(block->size())));
  return data;
}

// Shared by every pane: whether a press came before the move, and whether a drag is running, so a
// move arriving during exec() starts no second drag.
static bool GMouseDown = false;
static bool GDragging = false;

void TSelectionPane::mousePressEvent(QMouseEvent* e) {
  GMouseDown = true;
  QListWidget::mousePressEvent(e);
}

void TSelectionPane::mouseMoveEvent(QMouseEvent* e) {
  // Any move with the left button held after a press drags every line of the pane, not only the
  // selected ones, offering copy or link with copy as the default.
  if (!GDragging && GMouseDown && (e->buttons() & Qt::LeftButton)) {
    GDragging = true;
    auto* drag = new QDrag(this);
    drag->setMimeData(DragData(Lines()));
    // exec() runs its own event loop until the drop or the cancel, so the lines after it run only
    // once the drag is over.
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
    // The release ended the drag inside exec(); the pane never sees it.
    GMouseDown = false;
    GDragging = false;
    return;
  }
  // Moves without a drag keep the list's own handling.
  QListWidget::mouseMoveEvent(e);
}

void TSelectionPane::mouseReleaseEvent(QMouseEvent* e) {
  // A release clears both flags, so the next press starts afresh.
  GMouseDown = false;
  GDragging = false;
  QListWidget::mouseReleaseEvent(e);
}

// Every drag over the pane is accepted, whatever its source or data; dropEvent decides what comes
// of it.
void TSelectionPane::dragEnterEvent(QDragEnterEvent* e) { e->acceptProposedAction(); }
void TSelectionPane::dragMoveEvent(QDragMoveEvent* e) { e->acceptProposedAction(); }

// Only a drag from a tree adds a line; a drag from this pane itself or from another program has no
// QTreeView source, so it is accepted and changes nothing.
void TSelectionPane::dropEvent(QDropEvent* e) {
  FForm->SelectionPaneDragDrop(e->source());
  e->acceptProposedAction();
}

// ---------------------------------------------------------------- main window

TFormMainCommon::TFormMainCommon(IModalUI& ui, const TEdition& edition, QWidget* parent)
    : QMainWindow(parent), FUI(ui), FEdition(edition) {
  // The edition's first-run geometry is set before the form saver is made below.
  setObjectName("FormMain");
  setGeometry(edition.FirstRunGeometry);
  OpenDocument = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
  // These must run before anything below, which touches the widgets they create (ButtonNowPlaying,
  // Timer1, TreeView1, the status panels).
  BuildMenus();
  BuildToolBar();
  BuildClientArea();

  // FormCreate
  ShowFilesLabel(false);
  FFormSave = std::make_unique<TutlFormSave>(this, edition.GeometryKey);
  ButtonNowPlaying->setText(QString());
  ButtonNowPlaying->hide();
  Timer1->stop();
  FTasks = std::make_unique<TCommonTasks>(*this, FUI, edition.MakePlayer, edition.MusicExtensions,
                                          edition.PlayerCreationError);
  FFirstActivate = true;
  // Each action listed needs a loaded library; FTasks exists by now, so NeedsLibrary disables it
  // at once while loading, and the next line sets them all, with the now-playing button, in one
  // pass.
  for (QAction* a : {SelectForPlayer, SelectforExport1, SavePlayList1, SavedSelections1->menuAction(),
                     AddbyArtistFolder1, DefineAttributes1, FindNewSongs1, FindMissingSongs1, CopyMissingSongs1,
                     Properties1, ByArtist1, ByAlbum1, EditDatabaseFile1, EditAttributeFile1, Attributes1,
                     SelectiveAddtoPlaylist1, Playnow1, SelectiveExport1, SavePlayList2, SaveSelectionAs2,
                     ToolButtonAdd, ToolButtonSelect})
    NeedsLibrary(a);
  EnableLibraryCommands(!FTasks->LibraryLoading());
  // The tree is first built in artist view.
  FTasks->ShowByArtist(TreeView1);
  UpdateStatusBar();
  FormResize();
  // A window not shown by the time the event loop runs gets its library at once.
  QTimer::singleShot(0, this, [this] {
    // A shown window starts its load through paintEvent or showEvent instead.
    if (!isVisible()) FTasks->LoadLibrary();
  });
}

// Going through the event loop lets the current event (paint, show) finish before the load begins.
void TFormMainCommon::LoadLibraryLater(int ms) {
  QTimer::singleShot(ms, this, [this] { FTasks->LoadLibrary(); });
}

void TFormMainCommon::paintEvent(QPaintEvent* e) {
  QMainWindow::paintEvent(e);
  if (FTasks->LibraryLoading()) LoadLibraryLater(0);  // after the rest of this paint
}

// Registered actions are switched together by EnableLibraryCommands; one registered before FTasks
// exists stays enabled until that call.
void TFormMainCommon::NeedsLibrary(QAction* action) {
  FLibraryActions.emplace_back(action);
  if (FTasks && FTasks->LibraryLoading()) action->setEnabled(false);
}

void TFormMainCommon::EnableLibraryCommands(bool enabled) {
  // The now-playing button is a widget, not an action, so it is switched here by hand.
  for (QAction* a : FLibraryActions)
    if (a) a->setEnabled(enabled);
  ButtonNowPlaying->setEnabled(enabled);
}

QString TFormMainCommon::LoadingText() { return tr("Loading library…"); }

// Commands are enabled and the tree is rebuilt with its counts before LibraryIn is emitted.
void TFormMainCommon::LibraryLoaded() {
  EnableLibraryCommands(true);
  RefreshTree();
  emit LibraryIn();
}

// Timer1 stops first so no poll reaches the tasks while they shut down; a failing Shutdown is only
// reported, since an exception must not leave a destructor.
TFormMainCommon::~TFormMainCommon() {
  Timer1->stop();
  try {
    FTasks->Shutdown();
  } catch (...) {
    FUI.ShowMessage(tr(MsgErrorFreeingTasks).toStdString());
  }
  TreeModel1->Clear();  // its store goes with the controller
  FTasks.reset();
  FFormSave.reset();
}

// The scope object marks a command as under way for as long as it lives, so Timer1Timer skips its
// polls until the command returns; any exception becomes an error message instead of leaving the
// slot.
void TFormMainCommon::Guarded(const std::function<void()>& command) {
  const utlNestedWait::TCommandScope underWay;  // the timers' work waits for it
  try {
    command();
  } catch (const std::exception& e) {
    FUI.ShowError(e.what());
  } catch (...) {
    FUI.ShowError(tr("Unknown error").toStdString());
  }
}

void TFormMainCommon::BuildMenus() {
  // Adds one menu entry, stores it in the given member, names it, and connects it so its handler
  // runs under Guarded; an empty key sequence sets no shortcut.
  auto add = [this](QMenu* menu, QAction*& field, const char* name, const QString& caption,
                    const QKeySequence& key, std::function<void()> handler) {
    field = menu->addAction(caption);
    field->setObjectName(name);
    if (!key.isEmpty()) field->setShortcut(key);
    connect(field, &QAction::triggered, this, [this, handler] { Guarded(handler); });
  };
  QMenuBar* bar = menuBar();
  Song1 = bar->addMenu(tr("&File"));
  Song1->setObjectName("Song1");
  add(Song1, SelectForPlayer, "SelectForPlayer", tr("Select For Player"), QKeySequence("Ctrl+F"),
      [this] { SelectForPlayerClick(); });
  // Passes -1 for every scope value, where SelectiveExport1 passes the scope of the tree's
  // selection.
  add(Song1, SelectforExport1, "SelectforExport1", tr("Select for Export"), {}, [this] {
    FTasks->ExportSongs(-1, -1, -1);
  });
  add(Song1, SavePlayList1, "SavePlayList1", tr("Save Selection as Play List..."), {},
      [this] { SavePlayList1Click(); });
  // The saved-selection items are rebuilt on each opening by SavedSelections1Popup and inserted
  // above the "(none saved yet)" placeholder, which stays as the anchor and is only hidden.
  SavedSelections1 = Song1->addMenu(tr("Saved Selections"));
  SavedSelections1->setObjectName("SavedSelections1");
  SavedSelections1->setToolTipsVisible(true);
  NoSavedSelections1 = SavedSelections1->addAction(tr("(none saved yet)"));
  NoSavedSelections1->setObjectName("NoSavedSelections1");
  NoSavedSelections1->setEnabled(false);
  ExportSaved1 = SavedSelections1->addMenu(tr("Export"));
  ExportSaved1->setObjectName("ExportSaved1");
  SavedSelections1->addSeparator()->setObjectName("N7");
  add(SavedSelections1, SaveSelectionAs1, "SaveSelectionAs1", tr("Save this selection as..."), {},
      [this] { FTasks->SaveLastSelection(); });
  add(SavedSelections1, ManageSelections1, "ManageSelections1", tr("Manage..."), {},
      [this] { FTasks->ManageSavedSelections(); });
  // Connected to aboutToShow, so the names are read afresh each time the submenu opens.
  connect(SavedSelections1, &QMenu::aboutToShow, this, [this] { Guarded([this] { SavedSelections1Popup(); }); });
  Song1->addSeparator()->setObjectName("N3");
  add(Song1, AddbyArtistFolder1, "AddbyArtistFolder1", tr("Add to Library by Artist Folder"),
      QKeySequence("Ctrl+I"), [this] { AddbyArtistFolder1Click(); });
  add(Song1, DefineAttributes1, "DefineAttributes1", tr("Configure Song Attributes"), {},
      [this] { FTasks->ConfigureAttributes(); });
  Song1->addSeparator()->setObjectName("N1");
  add(Song1, FindNewSongs1, "FindNewSongs1", tr("Show New Songs (file exists, but not in library)"), {},
      [this] { FTasks->FindNewSongs(); });
  FindNewSongs1->setToolTip(tr("Shows files that exist, but are not in the library"));
  add(Song1, FindMissingSongs1, "FindMissingSongs1", tr("Show Missing Songs (in library, but missing file)"),
      {}, [this] { FTasks->FindMissingSongs(); });
  FindMissingSongs1->setToolTip(tr("Shows songs that are missing the song file"));
  add(Song1, CopyMissingSongs1, "CopyMissingSongs1", tr("Copy Missing Songs From..."), {},
      [this] { FTasks->CopyMissingSongs(); });
  Song1->addSeparator()->setObjectName("N2");
  add(Song1, Properties1, "Properties1", tr("Properties"), QKeySequence("Ctrl+Alt+S"), [this] {
    FTasks->EditProperties();
    ShowFirstSteps();  // the next step, once the root music folder is set
  });
  add(Song1, Exit1, "Exit1", tr("E&xit"), QKeySequence("Ctrl+Q"), [this] { close(); });
  Song1->setToolTipsVisible(true);

  View1 = bar->addMenu(tr("&View"));
  View1->setObjectName("View1");
  add(View1, ByArtist1, "ByArtist1", tr("By Artist"), {}, [this] { ByArtist1Click(); });
  add(View1, ByAlbum1, "ByAlbum1", tr("By Album"), {}, [this] { ByAlbum1Click(); });
  // Checkable so that ByArtistChecked and SetViewChecks can read and set the view; the handlers
  // here do not change the other entry's check.
  ByArtist1->setCheckable(true);
  ByAlbum1->setCheckable(true);

  Player1 = bar->addMenu(tr("Player"));
  Player1->setObjectName("Player1");
  add(Player1, Play1, "Play1", tr("Play"), {}, [this] { FTasks->Play(); });
  add(Player1, Pause1, "Pause1", tr("Pause"), {}, [this] { FTasks->Pause(); });
  add(Player1, Stop1, "Stop1", tr("Stop"), {}, [this] { FTasks->Stop(); });
  add(Player1, ClearSongs1, "ClearSongs1", tr("Clear Songs"), {}, [this] { ClearSongs1Click(); });

  Advanced1 = bar->addMenu(tr("Advanced"));
  Advanced1->setObjectName("Advanced1");
  add(Advanced1, EditDatabaseFile1, "EditDatabaseFile1", tr("Edit Database File (Songlist.txt)"), {},
      [this] { EditDatabaseFile1Click(); });
  add(Advanced1, EditAttributeFile1, "EditAttributeFile1", tr("Edit Attribute File (AttribFile.txt)"), {},
      [this] { EditAttributeFile1Click(); });

  Help1 = bar->addMenu(tr("Help"));
  Help1->setObjectName("Help1");
  add(Help1, Help2, "Help2", tr("Help"), QKeySequence("F1"), [this] { Help2Click(); });
  add(Help1, About1, "About1", tr("About"), {}, [this] { About1Click(); });

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  add(PopupMenu1, Attributes1, "Attributes1", tr("Set Attributes"), {}, [this] { TreeView1DblClick(); });
  add(PopupMenu1, SelectiveAddtoPlaylist1, "SelectiveAddtoPlaylist1", tr("Select for Player"), {},
      [this] { SelectiveAddtoPlaylist1Click(); });
  add(PopupMenu1, Playnow1, "Playnow1", tr("Clear,Add,Play now"), {}, [this] { Playnow1Click(); });
  PopupMenu1->addSeparator()->setObjectName("N6");
  add(PopupMenu1, SelectiveExport1, "SelectiveExport1", tr("Select for Export"), {}, [this] {
    int32_t a, b, s;
    FTasks->GetSelectedScope(a, b, s);
    FTasks->ExportSongs(a, b, s);
  });

  // The selection pane's pop-up.
  PopupMenuSelection = new QMenu(this);
  PopupMenuSelection->setObjectName("PopupMenuSelection");
  add(PopupMenuSelection, SavePlayList2, "SavePlayList2", tr("Save Selection as Play List..."), {},
      [this] { SavePlayList1Click(); });
  add(PopupMenuSelection, SaveSelectionAs2, "SaveSelectionAs2", tr("Save this selection as..."), {},
      [this] { FTasks->SaveLastSelection(); });
  // Saving is offered only while the tasks hold a last selection, checked each time the menu
  // opens.
  connect(PopupMenuSelection, &QMenu::aboutToShow, this,
          [this] { SaveSelectionAs2->setEnabled(FTasks->HasLastSelection()); });
}

void TFormMainCommon::BuildToolBar() {
  ToolBar1 = addToolBar("ToolBar1");
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setIconSize(QSize(24, 24));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // Icons only: a screen reader names each button by the command it runs.
  auto button = [this](QAction*& field, const char* name, const QIcon& icon, const QString& hint,
                       const QString& accessibleName, std::function<void()> handler) {
    // Each tool button gets an empty text, its runner under Guarded, a name for screen readers, a
    // place in the Tab order and a fixed width of 41 pixels; the description is set only when the
    // hint says more than the name.
    field = ToolBar1->addAction(icon, QString());
    field->setObjectName(name);
    // Hints are tooltips only: the status bar keeps its four count panels.
    field->setToolTip(hint);  // empty: no tooltip at all
    connect(field, &QAction::triggered, this, [this, handler] { Guarded(handler); });
    // widgetForAction gives the button the tool bar made for this action, which is named like the
    // action.
    if (QWidget* w = ToolBar1->widgetForAction(field)) {
      w->setAccessibleName(accessibleName);
      w->setFocusPolicy(Qt::TabFocus);  // reached by Tab too, not only by the mouse
      if (!hint.isEmpty() && hint != accessibleName) w->setAccessibleDescription(hint);
      w->setObjectName(name);
      w->setFixedWidth(41);
    }
  };
  QStyle* st = QApplication::style();
  (void)st;
  button(ToolButtonAdd, "ToolButtonAdd", ToolIcon("list-add", QStyle::SP_FileDialogNewFolder),
         tr("Add songs by Artist Folder"), tr("Add by Artist Folder"), [this] { AddbyArtistFolder1Click(); });
  // Spacers of 39 and 44 pixels separate the add button, the select button and the player buttons.
  ToolBar1->addWidget(Gap(ToolBar1, "ToolButton1", 39));
  button(ToolButtonSelect, "ToolButtonSelect", ToolIcon("edit-find", QStyle::SP_FileDialogContentsView),
         tr("Select Songs to Play"), tr("Select For Player"), [this] { SelectForPlayerClick(); });
  ToolBar1->addWidget(Gap(ToolBar1, "ToolButton3", 44));
  button(ToolButtonPlay, "ToolButtonPlay", ToolIcon("media-playback-start", QStyle::SP_MediaPlay), tr("Play"), tr("Play"),
         [this] { FTasks->Play(); });
  button(ToolButtonStop, "ToolButtonStop", ToolIcon("media-playback-stop", QStyle::SP_MediaStop), tr("Stop"), tr("Stop"),
         [this] { FTasks->Stop(); });
  // Pause is given an empty hint, so its button has no tooltip and no description, only its name.
  button(ToolButtonPause, "ToolButtonPause", ToolIcon("media-playback-pause", QStyle::SP_MediaPause), QString(), tr("Pause"),
         [this] { FTasks->Pause(); });
  button(ToolButtonClear, "ToolButtonClear", ToolIcon("edit-clear", QStyle::SP_DialogResetButton),
         tr("Clear Songs from Player"), tr("Clear Songs"), [this] { ToolButtonClearClick(); });
  ToolBar1->addWidget(Gap(ToolBar1, "ToolButton2", 24));
  ToolBar1->addWidget(Gap(ToolBar1, "ToolButton4", 19));
  // Shows how many files the file worker still has to copy; Timer1Timer fills it in, and the
  // constructor hides it through ShowFilesLabel(false).
  LabelThreadedFile = new QLabel(ToolBar1);
  LabelThreadedFile->setObjectName("LabelThreadedFile");
  LabelThreadedFile->setAccessibleName(tr("Files to copy"));
  QFont f("Arial");
  f.setPixelSize(12);
  f.setBold(true);
  LabelThreadedFile->setFont(f);
  LabelThreadedFile->setStyleSheet("color: red;");
  // A widget on a tool bar is shown and hidden through its action: the tool bar shows
  // the widget of every visible action whenever it lays itself out.
  LabelThreadedFileAction = ToolBar1->addWidget(LabelThreadedFile);
}

void TFormMainCommon::BuildClientArea() {
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // A 31-pixel strip holding the now-playing button at a fixed place; the button is in no layout,
  // so FormResize sets its width by hand.
  PanelNowPlaying = new QFrame(client);
  PanelNowPlaying->setObjectName("PanelNowPlaying");
  PanelNowPlaying->setFixedHeight(31);
  ButtonNowPlaying = new QPushButton(tr("Now Playing Attributes"), PanelNowPlaying);
  ButtonNowPlaying->setObjectName("ButtonNowPlaying");
  // The left offset of 4 is also kept as the right margin by FormResize: an 808-pixel panel gives
  // a button 808 - 2*4 = 800 wide.
  ButtonNowPlaying->setGeometry(4, 4, 200, 24);
  QFont bold = ButtonNowPlaying->font();
  bold.setBold(true);
  ButtonNowPlaying->setFont(bold);
  ButtonNowPlaying->setToolTip(tr("Click to set the attributes for currently playing song"));
  // Its name is what it shows (the song playing); what it does is its description.
  ButtonNowPlaying->setAccessibleDescription(ButtonNowPlaying->toolTip());
  connect(ButtonNowPlaying, &QPushButton::clicked, this,
          [this] { Guarded([this] { FTasks->SetNowPlayingAttributes(); }); });
  PanelNowPlaying->installEventFilter(this);  // the button follows the panel's width
  column->addWidget(PanelNowPlaying);

  Splitter1 = new QSplitter(Qt::Horizontal, client);
  Splitter1->setObjectName("Splitter1");
  Splitter1->setHandleWidth(17);
  Splitter1->setChildrenCollapsible(false);
  TreeView1 = new QTreeView(Splitter1);
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  TreeView1->setAccessibleName(tr("Library"));
  TreeView1->setAccessibleDescription(tr("The library as a tree, by artist or by album; a double click or the "
                                         "context menu sets the attributes of the selected node"));
  // Parented to the view, which deletes it; the destructor still empties it before FTasks goes.
  TreeModel1 = new TLibraryTreeModel(TreeView1);
  TreeView1->setModel(TreeModel1);
  TreeView1->setIndentation(19);
  TreeView1->setUniformRowHeights(true);
  TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
  TreeView1->setDragEnabled(true);
  TreeView1->setDragDropMode(QAbstractItemView::DragOnly);
  // Editing starts on the edit key or a click on the selected node, and the delegate then lets it
  // through only for nodes TreeView1Editing accepts.
  TreeView1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  // What to do first, over the tree while the library is empty.
  LabelFirstSteps = new QLabel(TreeView1->viewport());
  LabelFirstSteps->setObjectName("LabelFirstSteps");
  LabelFirstSteps->setWordWrap(true);
  LabelFirstSteps->setAlignment(Qt::AlignCenter);
  LabelFirstSteps->setMargin(12);
  LabelFirstSteps->setAttribute(Qt::WA_TransparentForMouseEvents);
  LabelFirstSteps->setForegroundRole(QPalette::PlaceholderText);
  LabelFirstSteps->hide();
  // A layout on the viewport keeps the label at the viewport's size, so the centred text follows
  // the tree's size without code.
  auto* firstStepsLayout = new QVBoxLayout(TreeView1->viewport());
  firstStepsLayout->addWidget(LabelFirstSteps);
  // Double clicks are handled in eventFilter, so they set attributes instead of opening or closing
  // a branch.
  TreeView1->setExpandsOnDoubleClick(false);
  TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
  TreeView1->setItemDelegate(new TTreeEditDelegate(this, TreeView1));
  // The selection stays visible when the tree loses the focus.
  QPalette pal = TreeView1->palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
               pal.color(QPalette::Active, QPalette::HighlightedText));
  TreeView1->setPalette(pal);
  // A double click anywhere on the tree, on a node or on empty space below the nodes,
  // sets the attributes of the selected node.
  TreeView1->viewport()->installEventFilter(this);
  connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // A right click on a node makes it current first, so the menu acts on the node under the
    // mouse; on empty space the current node stays.
    if (const QModelIndex node = TreeView1->indexAt(pos); node.isValid()) TreeView1->setCurrentIndex(node);
    PopupMenu1Popup();
    PopupMenu1->exec(TreeView1->viewport()->mapToGlobal(pos));
  });

  SelectionPane = new TSelectionPane(this);
  SelectionPane->setParent(Splitter1);
  SelectionPane->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(SelectionPane, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    PopupMenuSelection->exec(SelectionPane->viewport()->mapToGlobal(pos));
  });
  Splitter1->addWidget(TreeView1);
  Splitter1->addWidget(SelectionPane);
  // When the window grows only the pane takes the extra width; the tree keeps its own.
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  // The width the user drags to is kept for TreeWidth before the first show and for the sizes set
  // in showEvent.
  connect(Splitter1, &QSplitter::splitterMoved, this, [this] { FTreeWidth = TreeView1->width(); });
  column->addWidget(Splitter1, 1);
  setCentralWidget(client);
  // Tab goes top to bottom, left to right: the tool bar, the now-playing button, the tree,
  // the pane.
  setTabOrder(ToolBar1->widgetForAction(ToolButtonClear), ButtonNowPlaying);
  setTabOrder(ButtonNowPlaying, TreeView1);
  setTabOrder(TreeView1, SelectionPane);
  TreeView1->setFocus();  // the window opens on the tree, not on the first tool button

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setAccessibleName(tr("Status bar"));
  // Four panels, each a quarter of the client width (placed by FormResize); the host
  // asks for no width, so the panels never hold the window wider than the user makes it.
  StatusPanelHost = new QWidget(StatusBar1);
  StatusPanelHost->setObjectName("StatusPanelHost");
  StatusPanelHost->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  for (int i = 0; i < 4; ++i) {
    StatusPanels[i] = new QLabel(StatusPanelHost);
    StatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
    StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Each panel is watched so that a click on it refreshes the counts (see eventFilter).
    StatusPanels[i]->installEventFilter(this);
  }
  StatusPanels[0]->setAccessibleName(tr("Artists"));
  StatusPanels[1]->setAccessibleName(tr("Albums"));
  StatusPanels[2]->setAccessibleName(tr("Songs"));
  StatusPanels[3]->setAccessibleName(tr("Status"));
  // The host has no layout, since FormResize places the panels, so its height comes from a panel's
  // size hint.
  StatusPanelHost->setMinimumHeight(StatusPanels[0]->sizeHint().height());
  StatusPanelHost->installEventFilter(this);
  StatusBar1->addWidget(StatusPanelHost, 1);
  StatusBar1->installEventFilter(this);
  setStatusBar(StatusBar1);

  FStatusNoteTimer = new QTimer(this);
  FStatusNoteTimer->setSingleShot(true);
  // A note from ShowStatusMessage stays for 15 seconds; a new note restarts the count.
  FStatusNoteTimer->setInterval(15000);
  connect(FStatusNoteTimer, &QTimer::timeout, this, [this] {
    FStatusNote.clear();
    UpdateStatusBar();
  });

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // Once started the poll runs every 1.5 seconds; it is started only on the first activation, in
  // FormActivate.
  Timer1->setInterval(1500);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

// ---------------------------------------------------------------- link for the controller

bool TFormMainCommon::ByArtistChecked() const { return ByArtist1->isChecked(); }
bool TFormMainCommon::ByAlbumChecked() const { return ByAlbum1->isChecked(); }
void TFormMainCommon::SetViewChecks(bool byArtist, bool byAlbum) {
  ByArtist1->setChecked(byArtist);
  ByAlbum1->setChecked(byAlbum);
}
QString TFormMainCommon::NowPlayingCaption() const {
  // The whole text, also where the button shows it cut; a text set on the button by other
  // means is read from it.
  const QString text = ButtonNowPlaying->text();
  return text == FNowPlayingShown ? FNowPlaying : CaptionText(text);
}

void TFormMainCommon::RefreshTree() {
  // The user's place survives the new nodes where its songs still exist: the opened
  // branches, the selected node and the top row shown.
  QList<QStringList> opened;
  // Walks the branches depth first and records the path of each expanded node; children of a
  // collapsed node are not visited. The std::function lets the lambda call itself.
  std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& parent) {
    for (int i = 0, n = TreeModel1->rowCount(parent); i < n; ++i) {
      const QModelIndex c = TreeModel1->index(i, 0, parent);
      if (!TreeView1->isExpanded(c)) continue;
      opened << TLibraryTreeModel::PathOf(c);
      collect(c);
    }
  };
  collect({});
  const QModelIndexList selected = TreeView1->selectionModel()->selectedIndexes();
  const QStringList selectedPath = selected.isEmpty() ? QStringList() : TLibraryTreeModel::PathOf(selected.first());
  // The node at pixel (1,1) of the viewport is the top row shown; on an empty tree the path is
  // empty and nothing is scrolled.
  const QStringList topPath = TLibraryTreeModel::PathOf(TreeView1->indexAt(QPoint(1, 1)));

  if (ByArtist1->isChecked())
    FTasks->ShowByArtist(TreeView1);
  else
    FTasks->ShowByAlbum(TreeView1);

  for (const QStringList& path : opened)
    if (const QModelIndex node = TreeModel1->Find(path); node.isValid()) TreeView1->expand(node);
  // An empty path is skipped even where Find gives a valid node, so an unselected tree gets no
  // selection back.
  if (const QModelIndex node = TreeModel1->Find(selectedPath); node.isValid() && !selectedPath.isEmpty())
    TreeView1->setCurrentIndex(node);
  if (const QModelIndex node = TreeModel1->Find(topPath); node.isValid() && !topPath.isEmpty())
    TreeView1->scrollTo(node, QAbstractItemView::PositionAtTop);
  UpdateStatusBar();
}

void TFormMainCommon::UpdateStatusBar() {
  if (!FTasks) return;
  const TSongs& s = FTasks->Songs();
  const bool loading = FTasks->LibraryLoading();  // no counts yet
  StatusPanels[0]->setText(loading ? QString() : tr("%1 Artists").arg(s.ArtistCount));
  StatusPanels[1]->setText(loading ? QString() : tr("%1 Albums").arg(s.AlbumCount));
  StatusPanels[2]->setText(loading ? QString() : tr("%1 Songs").arg(s.SongCount));
  // The fourth panel shows a pending note first, else the loading text, else a fixed caption; its
  // tooltip carries the note, so a cut one can be read whole.
  StatusPanels[3]->setText(!FStatusNote.isEmpty() ? FStatusNote : loading ? LoadingText() : QStringLiteral("Orvella"));
  StatusPanels[3]->setToolTip(FStatusNote);
  ShowFirstSteps();
}

QString TFormMainCommon::FirstStepsText(bool rootSet) {
  if (rootSet)
    return tr("The library is empty.\n\nTo fill it, add an artist folder: File > Add to Library by Artist "
              "Folder (Ctrl+I).");
  return tr("The library is empty.\n\nFirst set the root music folder, the folder that holds your artist "
            "folders: File > Properties (Ctrl+Alt+S).\n\nThen add an artist folder: File > Add to Library by "
            "Artist Folder (Ctrl+I).");
}

void TFormMainCommon::ShowFirstSteps() {
  // Empty means no songs counted and no top-level node; the label is visible only then. While
  // loading its text is set to the loading text either way.
  const bool empty = FTasks->Songs().SongCount == 0 && TreeModel1->rowCount() == 0;
  if (FTasks->LibraryLoading()) {
    LabelFirstSteps->setText(LoadingText());
  } else if (empty) {
    const std::string& root = FTasks->RootMusicFolder();
    // A root that is empty or "unassigned" counts as unset, which brings the longer text with the
    // Properties step.
    LabelFirstSteps->setText(FirstStepsText(!root.empty() && root != "unassigned"));
  }
  LabelFirstSteps->setVisible(empty);
}

void TFormMainCommon::ShowStatusMessage(const QString& text) {
  FStatusNote = text;
  FStatusNoteTimer->start();
  UpdateStatusBar();
}

int TFormMainCommon::ClientWidth() const { return width(); }

// Before the first show the tree's width is not yet laid out, so the stored width is returned.
int TFormMainCommon::TreeWidth() const { return FShown ? TreeView1->width() : FTreeWidth; }

void TFormMainCommon::SetTreeWidth(int width) {
  FTreeWidth = std::max(0, width);
  // The pane gets the rest: a 1000-pixel window with a 300-pixel tree and a 17-pixel handle gives
  // sizes {300, 683}.
  Splitter1->setSizes({FTreeWidth, std::max(0, this->width() - FTreeWidth - Splitter1->handleWidth())});
}

// ---------------------------------------------------------------- window events

void TFormMainCommon::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Only on the first show: the splitter has its real width now, so the stored tree width can be
  // applied.
  if (!FShown) {
    FShown = true;
    Splitter1->setSizes({FTreeWidth, std::max(0, Splitter1->width() - FTreeWidth - Splitter1->handleWidth())});
    LoadLibraryLater(250);  // also when no paint comes (a window that starts minimised)
  }
}

void TFormMainCommon::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  FormResize();
}

void TFormMainCommon::FormResize() {
  // Integer quarters: a width of 1002 gives four panels 250 wide each, and 2 pixels stay empty at
  // the right.
  const int panelWidth = ClientWidth() / 4;
  for (int i = 0; i < 4; ++i)
    StatusPanels[i]->setGeometry(i * panelWidth, 0, panelWidth, StatusPanelHost->height());
  const int left = ButtonNowPlaying->x();
  ButtonNowPlaying->resize(std::max(0, PanelNowPlaying->contentsRect().width() - 2 * left),
                           ButtonNowPlaying->height());
  ShowNowPlaying();
}

void TFormMainCommon::ShowNowPlaying() {
  // Too long for the button (a deep path, MPD's reason for not playing), the text is cut in
  // its middle, keeping its start and its end (the file name) in sight.
  QString shown = FNowPlaying;
  if (isVisible()) {
    // The room is the button's width less both button margins and 8 more pixels; a negative room
    // is clamped to 0.
    const int room = ButtonNowPlaying->width() - 2 * ButtonNowPlaying->style()->pixelMetric(QStyle::PM_ButtonMargin) - 8;
    shown = ButtonNowPlaying->fontMetrics().elidedText(FNowPlaying, Qt::ElideMiddle, std::max(room, 0));
  }
  // The result of PlainCaption is kept so NowPlayingCaption can tell it from a text set by other
  // means; setting it only on a change spares the button a repaint on every poll.
  FNowPlayingShown = PlainCaption(shown);
  if (ButtonNowPlaying->text() != FNowPlayingShown) ButtonNowPlaying->setText(FNowPlayingShown);
}

void TFormMainCommon::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // Only a gained activation counts, and FormActivate acts only the first time.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TFormMainCommon::FormActivate() {
  if (!FFirstActivate) return;
  FFirstActivate = false;
  // Pauses the GUI thread for 100 ms before raising the window; the poll starts only from here.
  QThread::msleep(100);
  raise();
  Timer1->start();
}

bool TFormMainCommon::eventFilter(QObject* watched, QEvent* e) {
  // A left double click anywhere on the viewport runs the attribute command, and a press or double
  // click on empty space is swallowed so the selection stays.
  if (watched == TreeView1->viewport() &&
      (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
    auto* mouse = static_cast<QMouseEvent*>(e);
    if (e->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
      Guarded([this] { TreeView1DblClick(); });
    // A click on empty space keeps the selected node selected.
    if (!TreeView1->indexAt(mouse->position().toPoint()).isValid()) return true;
  }
  // The strip and the status host get resize events of their own, which need not come with a
  // window resize, so both run FormResize again.
  if ((watched == PanelNowPlaying || watched == StatusPanelHost) && e->type() == QEvent::Resize) FormResize();
  // A press on the status bar, its host or any panel refreshes the counts.
  if (e->type() == QEvent::MouseButtonPress &&
      (watched == StatusBar1 || watched == StatusPanelHost || std::find(std::begin(StatusPanels), std::end(StatusPanels), watched) !=
                                    std::end(StatusPanels)))
    UpdateStatusBar();
  return QMainWindow::eventFilter(watched, e);
}

void TFormMainCommon::Timer1Timer() {
  // Inside a command (one that waits for a player or for the library, or lets the window
  // run between its steps) the poll skips its turn: it would start work inside it.
  if (utlNestedWait::CommandUnderWay()) return;
  QString caption;
  try {
    // Any exception from NowPlaying becomes a caption starting "Unknown:" shown on the button, so
    // the rest of the poll still runs.
    caption = QString::fromStdString(FTasks->NowPlaying());
  } catch (const std::exception& e) {
    caption = tr("Unknown: %1").arg(QString::fromStdString(ShownText(e.what())));
  } catch (...) {
    caption = tr("Unknown: %1").arg(QString());
  }
  FNowPlaying = caption;
  ShowNowPlaying();
  // An empty caption hides the button; the strip keeps its height.
  ButtonNowPlaying->setVisible(!caption.isEmpty());
  QString playingFile;
  // The pane is marked by the player's file path when it gives one, else by the caption, which
  // MarkLines can also match by file name.
  if (TPlayerAPIObj* player = FTasks->Player()) playingFile = QString::fromStdString(player->NowPlayingFile());
  SelectionPane->SetPlaying(playingFile.isEmpty() ? caption : playingFile);

  // The label is shown or hidden only when that state changes, but its count is rewritten on every
  // poll while files are pending.
  const int pending = FTasks->PendingFileCount();
  if (pending == 0) {
    if (LabelThreadedFileAction->isVisible()) ShowFilesLabel(false);
  } else {
    LabelThreadedFile->setText(tr("%1 Files to Copy").arg(pending));
    LabelThreadedFile->adjustSize();
    if (!LabelThreadedFileAction->isVisible()) ShowFilesLabel(true);
  }
  // A copy that stopped the copying (full or read-only disk) says why, once.
  const std::string stopped = FTasks->FileWorker().TakeStopMessage();
  if (!stopped.empty()) FUI.ShowError(stopped);
  FTasks->ReportExports();
}

void TFormMainCommon::ShowFilesLabel(bool visible) {
  LabelThreadedFileAction->setVisible(visible);
  LabelThreadedFile->setVisible(visible);
}

// ---------------------------------------------------------------- commands

void TFormMainCommon::SelectForPlayerClick() { FTasks->SelectForPlayer(SelectionPane); }

void TFormMainCommon::SavePlayList1Click() { FTasks->SaveSelectionAsPlayList(SelectionPane->Lines()); }

void TFormMainCommon::SelectiveAddtoPlaylist1Click() {
  int32_t a, b, s;
  FTasks->GetSelectedScope(a, b, s);
  // Each song the selection gives within the tree's selected scope is passed to AddSongToPlayer
  // together with the pane.
  FTasks->SelectSongs(
      false, SelectionPane,
      [this](const TSong& song, QPlainTextEdit* memo, QListWidget* pane) {
        FTasks->AddSongToPlayer(song, memo, pane);
      },
      a, b, s);
}

// The pane and the player's list are emptied before the tree's songs are added, so play starts
// from the new list only.
void TFormMainCommon::Playnow1Click() {
  SelectionPane->clear();
  FTasks->ClearSongs();
  SelectiveAddtoPlaylist1Click();
  FTasks->Play();
}

void TFormMainCommon::SavedSelections1Popup() {
  // The items of the last opening are deleted and built again from the current names; the
  // placeholder and the fixed entries are never in FSavedSelectionItems, so they stay.
  for (QAction* a : FSavedSelectionItems) delete a;
  FSavedSelectionItems.clear();
  ExportSaved1->clear();
  const std::vector<std::string> names = FTasks->SavedSelectionNames();
  for (const std::string& name : names) {
    const QString caption = PlainCaption(name);
    auto* play = new QAction(caption, SavedSelections1);
    play->setObjectName("SavedSelection");
    play->setToolTip(tr("Select for Player; with Shift held: Select for Export"));
    SavedSelections1->insertAction(NoSavedSelections1, play);
    FSavedSelectionItems.push_back(play);
    connect(play, &QAction::triggered, this, [this, name] {
      // The Shift state is read when the item is triggered, so a Shift-click exports instead of
      // selecting for the player.
      Guarded([&] { SavedSelectionClick(name, QApplication::keyboardModifiers() & Qt::ShiftModifier); });
    });
    QAction* exportItem = ExportSaved1->addAction(caption);
    exportItem->setObjectName("ExportSavedSelection");
    connect(exportItem, &QAction::triggered, this, [this, name] { Guarded([&] { SavedSelectionClick(name, true); }); });
  }
  NoSavedSelections1->setVisible(names.empty());
  ExportSaved1->menuAction()->setEnabled(!names.empty());
  ManageSelections1->setEnabled(!names.empty());
  SaveSelectionAs1->setEnabled(FTasks->HasLastSelection());
}

void TFormMainCommon::SavedSelectionClick(const std::string& name, bool toExport) {
  FTasks->RunSavedSelection(name, toExport, SelectionPane);
}

void TFormMainCommon::AddbyArtistFolder1Click() { FTasks->AddArtistFolder(); }
void TFormMainCommon::ByArtist1Click() { FTasks->ShowByArtist(TreeView1); }
void TFormMainCommon::ByAlbum1Click() { FTasks->ShowByAlbum(TreeView1); }
void TFormMainCommon::TreeView1DblClick() { FTasks->SetSelectedAttributes(); }

void TFormMainCommon::PopupMenu1Popup() {
  if (const QModelIndex node = TreeView1->currentIndex(); node.isValid())
    TreeView1->selectionModel()->select(node, QItemSelectionModel::Select);
}

bool TFormMainCommon::TreeView1Editing(const QModelIndex& node) {
  // Only level-2 nodes of this window's own model can be renamed.
  if (!node.isValid() || node.model() != TreeModel1 || TCommonTasks::NodeLevel(node) != 2) return false;
  // The old name is taken when editing of a new node begins; a repeated request for the same node
  // keeps the first name, the caption from before any edit.
  if (FEditIndex != node) {
    FEditIndex = QPersistentModelIndex(node);
    FEditOldName = node.data().toString();
  }
  return true;
}

// Called from the delegate once the editor has closed.
void TFormMainCommon::TreeView1Edited(const QModelIndex& edited, const QString& newCaption) {
  if (!edited.isValid() || edited.model() != TreeModel1) return;
  // The node moves when its level is put in order again: it is followed by a persistent index.
  const QPersistentModelIndex node(edited);
  // If another node was edited in between, the node's current caption serves as the old name.
  const QString oldName = FEditIndex == node ? FEditOldName : node.data().toString();
  FEditIndex = QPersistentModelIndex();
  // Starts as the old name, so a rename that gives no result or throws puts the old caption back.
  QString caption = oldName;
  try {
    const auto result = FTasks->RenameSongNode(node, oldName.toStdString(), newCaption.toStdString());
    if (result) caption = QString::fromStdString(*result);
  } catch (const std::exception& e) {
    FUI.ShowError(e.what());
  }
  // The level stays in alphabetical order under the node's new caption.
  if (node.isValid()) TreeModel1->SetCaption(node, caption);
}

void TFormMainCommon::ToolButtonClearClick() {
  FTasks->ClearSongs();
  SelectionPane->clear();
}

void TFormMainCommon::ClearSongs1Click() { FTasks->ClearSongs(); }

void TFormMainCommon::OpenLibraryFile(const std::string& folder, const std::string& name) {
  // The folder must end in '/', since the two parts are joined as they are.
  if (OpenDocument) OpenDocument(QString::fromStdString(folder + name));
}

void TFormMainCommon::EditDatabaseFile1Click() {
  std::string folder = FTasks->Songs().DataFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::error_code ec;
  // When the list file is not in the data folder, or the check itself fails (reported through ec,
  // not thrown), the settings folder is used instead.
  if (!std::filesystem::exists(folder + "SongList.txt", ec)) folder = SettingsFolder();
  OpenLibraryFile(folder, "SongList.txt");
}

void TFormMainCommon::EditAttributeFile1Click() {
  if (OpenDocument) OpenDocument(QString::fromStdString(FTasks->Songs().AttribFilePath()));
}

QString TFormMainCommon::HelpPage() const {
  // The help page lies where it is installed (share/doc), or in the build tree's copy.
  const QString name = FEdition.HelpName + ".html";
  const QDir programDir(QCoreApplication::applicationDirPath());
  // The installed folder is tried before the build tree's, both relative to the program's folder;
  // cleanPath folds any ".." parts, and the first page that exists wins.
  for (const char* folder : {ORVELLA_DOCS_FROM_BINDIR, ORVELLA_BUILD_DOCS_FROM_BINDIR}) {
    const QString page = QDir::cleanPath(programDir.filePath(QString::fromUtf8(folder) + "/" + name));
    if (QFileInfo::exists(page)) return page;
  }
  return {};
}

void TFormMainCommon::Help2Click() {
  // An open help window is brought to the front instead of a second one being made.
  if (FHelpWindow) {
    FHelpWindow->raise();
    FHelpWindow->activateWindow();
    return;
  }
  const QString page = HelpPage();
  if (page.isEmpty()) {
    FUI.ShowMessage(tr("Help page not found: %1").arg(FEdition.HelpName + ".html").toStdString());
    return;
  }
  FHelpWindow = new TFormHelp(page, tr("%1 Help").arg(FEdition.ProductName), this);
  // The help window reaches the browser through this window's OpenDocument, so replacing that
  // opener changes both.
  FHelpWindow->OpenInBrowser = [this](const QString& path) {
    if (OpenDocument) OpenDocument(path);
  };
  FHelpWindow->show();
}

void TFormMainCommon::About1Click() {
  // Modal: exec() blocks until the box is closed, and the box lives on the stack.
  TFormAboutBox about(FEdition.ProductName, kOrvellaAboutVersion, this);
  about.exec();
}

// Only the first selected index of a tree drag is added, as its display text; TreeView1 allows a
// single selection.
void TFormMainCommon::SelectionPaneDragDrop(QObject* source) {
  auto* tree = qobject_cast<QTreeView*>(source);
  if (!tree || !tree->selectionModel()) return;
  const auto selected = tree->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return;
  SelectionPane->addItem(selected.first().data().toString());
}
