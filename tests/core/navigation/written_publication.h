#pragma once

// Navigation fixtures: Publications written by the project's writer and loaded back, so
// the tree is the one the reader builds.

#include "publication/publication_loader.h"
#include "support/publication_writer.h"

#include <gtest/gtest.h>

namespace sv::test {

inline Publication loadWritten(const PublicationWriter& writer) {
    LoadResult result = loadPublication(writer.bytes());
    EXPECT_TRUE(result.ok()) << (result.error ? result.error->detail.toStdString() : "");
    return result.publication ? std::move(*result.publication) : Publication{};
}

// Adds a note of `kind` with `id` (the writer numbers notes from 1 otherwise).
inline int addNote(PublicationWriter& writer, const QString& title, NoteKind kind, qint32 id,
                   int parent = -1) {
    const int index = writer.addNote(title, parent);
    writer.note(index).setKind(kind);
    writer.note(index).NoteId = id;
    return index;
}

} // namespace sv::test
