#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace testing_support {

// A folder on a file system with no room left, for proving that a save on a full disk
// fails loudly and leaves the old file as it was. As root it is a 64 KB tmpfs mounted for
// the test and filled to the last block by Fill(); elsewhere the same failure comes from the
// kernel through a file-size limit of one byte while the body of Full() runs.
class TFullDisk {
public:
    TFullDisk();
    ~TFullDisk();
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;

    bool IsMounted() const { return mMounted; }
    QString Path() const { return mRoot.path(); }
    QString FilePath(const QString& name) const { return mRoot.filePath(name); }

    // Runs `body` while nothing more fits: the rest of the tmpfs is taken by a filler file
    // (removed afterwards), or, without the tmpfs, writes of more than one byte fail.
    void Full(const std::function<void()>& body);

private:
    QTemporaryDir mRoot;
    bool mMounted = false;
};

} // namespace testing_support
