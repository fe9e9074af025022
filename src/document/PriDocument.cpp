/*
 * Holds a template's pages, the current page number, the selection, the undo store and a stamp of
 * the file on disk, and carries them through load and save. LoadTemplate reads into a separate
 * TTemplateDocument and replaces the pages only after a successful read, then sizes the page from
 * the paper and readies every object. SaveTemplate lays objects out, builds the whole file image
 * in memory and writes it only if the build succeeded. Switching, adding or deleting pages clears
 * the selection and commits pending undo first. UndoHost lets the undo store change the selection
 * and pass objects to the view's ObjectFreed.
 */
#include "document/PriDocument.h"

#include "document/LoadReadying.h"

#include "objects/PriGroup.h"
#include "store/TemplateReader.h"
#include "store/TemplateWriter.h"

#include <QFile>

#include <algorithm>
#include <sys/stat.h>

class TPriDocument::UndoHost final : public TUndoHost {
public:
    explicit UndoHost(TPriDocument& document) : mDocument(document) {}
    void DeselectAll() override { mDocument.ClearSelection(); }
    void SelectObject(TPriBase* object) override { mDocument.SelectObject(object); }
    // Drops every selection entry for the object before passing it to the view's ObjectFreed.
    void ForgetObject(TPriBase* object) override {
        auto& selection = mDocument.mSelection;
        selection.erase(std::remove(selection.begin(), selection.end(), object), selection.end());
        if (mDocument.mView)
            mDocument.mView->ObjectFreed(object);
    }

private:
    TPriDocument& mDocument;
};

// A new document starts with one empty page; DeletePage puts one back whenever the last is
// removed.
TPriDocument::TPriDocument() { mPages.push_back(std::make_unique<TPriData>()); }

TPriDocument::~TPriDocument() = default;

int TPriDocument::ScreenInch() {
    return TPriBase::ReadScreenInch();
}

QPoint TPriDocument::PageSizeFor(const TPriPaper& paper, int screenInch) {
    // Divides by 254 per inch, as for tenths of a millimetre: a width of 2100 at 96 screen dots
    // per inch gives 793.7, cut to 793 pixels.
    return {Trunc(paper.PageWidth() / 254.0 * screenInch), Trunc(paper.PageHeight() / 254.0 * screenInch)};
}

void TPriDocument::SetPageNum(int value) {
    // Out-of-range numbers are ignored. Undo is committed while the old page is still current,
    // since CommitUndo hands it CurrentPage().
    if (value < 0 || value >= PageCount())
        return;
    CommitUndo();
    ClearSelection();
    mPageNum = value;
}

void TPriDocument::AddPage() {
    ClearSelection();
    CommitUndo();
    mPages.push_back(std::make_unique<TPriData>());
}

void TPriDocument::DeletePage() {
    ClearSelection();
    CommitUndo();
    if (mPageNum >= 0 && mPageNum < PageCount())
        mPages.erase(mPages.begin() + mPageNum);
    // The page before the deleted one becomes current; deleting page 0 keeps 0, which then names
    // the following page.
    if (mPageNum > 0)
        --mPageNum;
    if (mPages.empty())
        mPages.push_back(std::make_unique<TPriData>());
}

// Leaves no pages at all; LoadTemplate appends the read pages right after.
void TPriDocument::ClearDocument() {
    ClearSelection();
    mUndo.Clear();
    mPages.clear();
    mPageNum = 0;
}

void TPriDocument::AppendPage(std::unique_ptr<TPriData> page) { mPages.push_back(std::move(page)); }

void TPriDocument::SetPageSize(int w, int h) {
    mPageSize = QPoint(w, h);
    // Only its size counts: lines and shapes clip their layout drawing to it.
    if (mOwnSurface.size() != QSize(w, h))
        mOwnSurface = w > 0 && h > 0 ? QImage(w, h, QImage::Format_Mono) : QImage();
}

void TPriDocument::SetPrintType(int n) {
    if (TPriData* p = CurrentPage())
        p->PrintType = n;
}

int TPriDocument::GetPrintType() const {
    const TPriData* p = CurrentPage();
    return p ? p->PrintType : -1;
}

void TPriDocument::SetRecordFile1(const QString& name) {
    if (TPriData* p = CurrentPage())
        p->RecordFile1 = name;
}

QString TPriDocument::GetRecordFile1() const {
    const TPriData* p = CurrentPage();
    return p ? p->RecordFile1 : QString();
}

void TPriDocument::SetRecordFile2(const QString& name) {
    if (TPriData* p = CurrentPage())
        p->RecordFile2 = name;
}

QString TPriDocument::GetRecordFile2() const {
    const TPriData* p = CurrentPage();
    return p ? p->RecordFile2 : QString();
}

bool TPriDocument::HasObjects() const {
    const TPriData* p = CurrentPage();
    return p && std::any_of(p->Objects.begin(), p->Objects.end(), [](const auto& o) { return !o->UndoCheck; });
}

bool TPriDocument::HasBackground() const {
    const TPriData* p = CurrentPage();
    return p && !p->Background.isNull();
}

bool TPriDocument::SetBackgroundFromFile(const QString& path) {
    TPriData* p = CurrentPage();
    if (path.isEmpty() || !p)
        return false;
    // The background view is refreshed whether or not the file loaded.
    const bool loaded = p->LoadBackgroundFromFile(path);
    RefreshBackgroundView();
    return loaded;
}

void TPriDocument::RefreshBackgroundView() {
    if (TPriData* p = CurrentPage())
        p->RefreshBackgroundView(mPageSize);
}

void TPriDocument::NumberObjects() {
    if (TPriData* p = CurrentPage())
        p->NumberObjects();
}

void TPriDocument::SetSurface(const QImage* surface) {
    mSurface = surface;
    const QImage* s = Surface();
    // Every object of every page gets the same surface, not only the current page's objects.
    for (const auto& page : mPages)
        page->ForEachObject([s](TPriBase* o) { o->BackImage = s; });
}

// Points the object (and a group's members) at the surface, then converts its stored layout to
// screen pixels at the current page size and screen resolution.
void TPriDocument::Attach(TPriBase& object) const {
    const QImage* s = Surface();
    object.BackImage = s;
    if (const auto* g = dynamic_cast<const TPriGroup*>(&object))
        g->ForEachMember([s](TPriBase* m) { m->BackImage = s; });
    // Groups carry their members along.
    object.MmToScreen(mPageSize, ScreenInch());
}

void TPriDocument::LayoutObjects() {
    for (const auto& page : mPages)
        for (const auto& o : page->Objects) {
            Attach(*o);
            o->UpdateHandles();
        }
}

void TPriDocument::Changed() {
    if (mView)
        mView->DocumentChanged();
}

bool TPriDocument::IsSelected(const TPriBase* object) const {
    return std::find(mSelection.begin(), mSelection.end(), object) != mSelection.end();
}

void TPriDocument::ClearSelection() {
    for (TPriBase* o : mSelection)
        o->SetForcusCheck(false);
    mSelection.clear();
}

bool TPriDocument::DeselectAll() {
    const bool any = !mSelection.empty();
    // Unlike ClearSelection, also ends any drag, last selected first, and tells whether anything
    // was selected.
    for (auto it = mSelection.rbegin(); it != mSelection.rend(); ++it) {
        (*it)->SetForcusCheck(false);
        (*it)->EndDrag(nullptr);
    }
    mSelection.clear();
    return any;
}

void TPriDocument::SelectObject(TPriBase* object) {
    if (!object || IsSelected(object))
        return;
    object->SetForcusCheck(true);
    mSelection.push_back(object);
}

void TPriDocument::TakeSnapshot(TUndoKind kind, TPriBase* object) {
    if (object)
        mUndo.TakeSnapshot(kind, *object);
}

void TPriDocument::CommitUndo() {
    UndoHost host(*this);
    mUndo.Commit(CurrentPage(), host);
}

bool TPriDocument::Undo() {
    TPriData* page = CurrentPage();
    if (!page)
        return false;
    UndoHost host(*this);
    return mUndo.Undo(*page, host);
}

namespace {

// What tells one state of a file from the next: a program that writes it in place changes
// its time and size, one that replaces it (as every careful writer does) its inode.
QByteArray diskStamp(const QString& path) {
    struct stat st {};
    // An empty stamp means the file could not be examined; ChangedOnDisk then reports no change.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QByteArray::number(qulonglong(st.st_ino)) + ':' + QByteArray::number(qlonglong(st.st_size)) + ':' +
           QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
}

} // namespace

bool TPriDocument::ChangedOnDisk(const QString& path) const {
    // Only the path last loaded or saved is compared, as inode:size:modification
    // seconds.nanoseconds.
    if (path.isEmpty() || path != mStampPath || mDiskStamp.isEmpty())
        return false;
    const QByteArray now = diskStamp(path);
    return !now.isEmpty() && now != mDiskStamp;
}

TTemplateResult TPriDocument::LoadTemplate(const QString& path, int contentKind, const TTemplateProgress& progress) {
    // Taken before reading: a write that comes while the file is read counts as a change.
    const QByteArray stamp = diskStamp(path);
    TTemplateDocument read;
    TTemplateResult result = TTemplateReader::ReadFile(path, contentKind, read, progress);
    if (!result.Ok)
        return result; // nothing of the open document has been touched
    ClearDocument();
    for (auto& page : read.Pages) {
        page->NumberObjects();
        AppendPage(std::move(page));
    }
    mPageNum = 0;
    const QPoint size = PageSizeFor(read.Paper, ScreenInch());
    // The page size must be set before ReadyPages, since Attach lays objects out at mPageSize.
    SetPageSize(size.x(), size.y());
    CopyPaper(PrintPaper, read.Paper);
    ReadyPages(progress);
    mStampPath = path;
    mDiskStamp = stamp;
    return result;
}

void TPriDocument::SetPaper(const TPriPaper& paper) {
    CopyPaper(PrintPaper, paper);
    const QPoint size = PageSizeFor(PrintPaper, ScreenInch());
    SetPageSize(size.x(), size.y());
    ReadyPages({});
}

void TPriDocument::ReadyPages(const TTemplateProgress& progress) {
    // Laying out the text of many objects takes as long as reading them: the same bars
    // go round once more.
    const int pages = PageCount();
    for (int p = 0; p < pages; ++p) {
        const auto& objects = mPages[static_cast<size_t>(p)]->Objects;
        const int n = static_cast<int>(objects.size());
        for (int i = 0; i < n; ++i) {
            Attach(*objects[static_cast<size_t>(i)]);
            objects[static_cast<size_t>(i)]->UpdateHandles();
            // Reports the page index, the page count, the objects done on that page and its object
            // count.
            if (progress)
                progress(p, pages, i + 1, n);
        }
    }
    // Backgrounds and ReadyAfterLoad come only after every object of every page is attached and
    // laid out, which ReadyAfterLoad requires.
    for (const auto& page : mPages) {
        page->RefreshBackgroundView(mPageSize);
        page->ForEachLive([](TPriBase* o) { document::ReadyAfterLoad(*o); });
    }
}

// Leaves the thumbnail, disk stamp, selection, undo and TempLatePath as they were, and sets no
// content kind or progress on the writer.
TTemplateResult TPriDocument::WriteCopy(const QString& path, const TRect& margins) {
    LayoutObjects();
    TTemplateWriter writer(PrintPaper, mPages);
    writer.PageSize = mPageSize;
    writer.PrintMargins = margins;
    writer.ScreenInch = ScreenInch();
    QByteArray image;
    const TTemplateResult result = writer.Build(image);
    return result.Ok ? TTemplateWriter::WriteFile(path, image) : result;
}

TTemplateResult TPriDocument::SaveTemplate(const QString& path, const TRect& margins, int contentKind,
                                           const TTemplateProgress& progress) {
    // A document built by a script or read by a tool may never have been laid out; its
    // thumbnails must show what the window would.
    LayoutObjects();
    TTemplateWriter writer(PrintPaper, mPages);
    writer.ContentKind = contentKind;
    writer.PageSize = mPageSize;
    writer.PrintMargins = margins;
    writer.ScreenInch = ScreenInch();
    writer.Progress = progress;
    QByteArray image;
    TTemplateResult result = writer.Build(image);
    if (!result.Ok)
        return result; // the file on disk has not been touched
    // The thumbnail is taken from a successful build even if the write that follows fails.
    Thumbnail = writer.LastThumbnail();
    result = TTemplateWriter::WriteFile(path, image);
    if (result.Ok) {
        mStampPath = path;
        // Stamped after the write, so this save does not itself count as a change on disk.
        mDiskStamp = diskStamp(path);
    }
    // Clearing the selection, committing undo and setting TempLatePath happen whether or not the
    // write succeeded.
    ClearSelection();
    CommitUndo();
    TempLatePath = path;
    return result;
}
