#pragma once

// The RTF control words the reader acts on, in groups, and the destinations it skips
// whole. Words not listed have no effect on what the reader builds.

#include <QByteArrayView>

#include <string_view>

namespace sv {

enum class RtfKeyword : quint8 {
    Unknown,
    // destinations we read (keep the groups together: groupOf() goes by ranges)
    Rtf,
    FontTable,
    ColorTable,
    Pict,
    ShpPict,
    Field,
    FldInst,
    FldRslt,
    BkmkStart,
    NestTableProps,
    Upr, // a text in two forms: skip the 8-bit one, read the Unicode one (\ud)
    Ud,
    Transparent, // a destination whose text is ordinary text (\listtext, \result, \shprslt)
    SkipDest,    // a destination whose content we never show
    // document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    Deff,
    Uc,
    U,
    Bin,
    // font and colour tables
    F,
    FCharset,
    Cpg,
    Red,
    Green,
    Blue,
    // character formatting
    Plain,
    Fs,
    Cf,
    Cb,
    Highlight,
    B,
    I,
    Ul,
    UlNone,
    Strike,
    V,
    Super,
    Sub,
    NoSuperSub,
    // paragraph formatting
    Pard,
    Ql,
    Qc,
    Qr,
    Qj,
    Li,
    Ri,
    Fi,
    Sb,
    Sa,
    Sl,
    SlMult,
    InTbl,
    Itap,
    // breaks
    Par,
    Line,
    Tab,
    Page,
    Cell,
    NestCell,
    Row,
    NestRow,
    // table rows
    TRowD,
    TrGaph,
    TrLeft,
    CellX,
    ClMgf,
    ClMrg,
    ClVMgf,
    ClVMrg,
    ClCbPat,
    ClBrdr,
    BrdrNone,
    BrdrOn,
    // pictures
    PngBlip,
    JpegBlip,
    DiBitmap,
    WBitmap,
    Metafile,
    PicW,
    PicH,
    PicWGoal,
    PicHGoal,
    PicScaleX,
    PicScaleY,
    WbmBitsPixel,
    WbmWidthBytes,
    // characters
    Char,
    FootnoteMark,
};

// What a control word acts on; the reader has one handler per group.
enum class RtfKeywordGroup : quint8 {
    Unknown,
    Destination,  // starts a destination: read, read as page text, or skipped
    Document,     // character set, default font, Unicode, binary data
    FontAndColor, // entries of the font and colour tables
    Character,    // character formatting
    Paragraph,    // paragraph formatting, table level included
    Break,        // paragraph, line, page and tab marks, cell and row ends
    TableRow,     // row and cell definitions
    Picture,      // picture kinds and sizes
    Symbol,       // a character by name, the footnote mark
};

RtfKeywordGroup groupOf(RtfKeyword keyword);

struct RtfKeywordEntry {
    std::string_view name;
    RtfKeyword keyword = RtfKeyword::Unknown;
    char16_t ch = 0; // for RtfKeyword::Char
};

// The entry of a control word; nullptr for words we do not act on.
const RtfKeywordEntry* findRtfKeyword(QByteArrayView word);

} // namespace sv
