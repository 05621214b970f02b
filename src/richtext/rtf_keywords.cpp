/*
 * Maps RTF control words to the keyword they are read as and, for words that stand for one
 * character, to that character. A single KeywordTable, built at the first call of findRtfKeyword,
 * is filled from two lists: kKeywords, whose entries name their own keyword, and
 * kSkippedDestinations, whose words all become SkipDest. Lookups return pointers into this table,
 * or null for a word in neither list. groupOf works apart from it and sorts keywords by their
 * place in the RtfKeyword enumeration, so the order of that enumeration matters here.
 */
#include "richtext/rtf_keywords.h"

#include <QtGlobal>

#include <array>

namespace sv {

namespace {

// Destinations whose text is not page text: tables of the document, headers and
// footers (a page view has none), notes, annotations, object data, the fallback
// renderings of things we read natively, and the document information.
constexpr std::string_view kSkippedDestinations[] = {
    "aftncn",
    "aftnsep",
    "aftnsepc",
    "annotation",
    "atnauthor",
    "atndate",
    "atnicn",
    "atnid",
    "atnparent",
    "atnref",
    "atntime",
    "atrfend",
    "atrfstart",
    "author",
    "background",
    "bkmkend",
    "buptim",
    "category",
    "colorschememapping",
    "comment",
    "company",
    "creatim",
    "datastore",
    "do",
    "doccomm",
    "docvar",
    "falt",
    "filetbl",
    "fontemb",
    "fontfile",
    "footer",
    "footerf",
    "footerl",
    "footerr",
    "footnote",
    "ftncn",
    "ftnsep",
    "ftnsepc",
    "generator",
    "header",
    "headerf",
    "headerl",
    "headerr",
    "hlinkbase",
    "info",
    "keywords",
    "latentstyles",
    "listoverridetable",
    "listpicture",
    "listtable",
    "manager",
    "mmathPr",
    "nonesttables",
    "nonshppict",
    "objalias",
    "objclass",
    "objdata",
    "objname",
    "objsect",
    "objtime",
    "operator",
    "panose",
    "pgdsctbl",
    "picprop",
    "blipuid",
    "pn",
    "pntxta",
    "pntxtb",
    "printim",
    "private",
    "protusertbl",
    "revtbl",
    "revtim",
    "rsidtbl",
    "rxe",
    "shpinst",
    "stylesheet",
    "subject",
    "tc",
    "template",
    "themedata",
    "title",
    "txe",
    "userprops",
    "wgrffmtfilter",
    "xe",
    "xmlnstbl",
    "fldtype",
    "htmltag",
    "mhtmltag",
    "passwordhash",
    "formfield",
    "datafield",
};

// Words that are read alike share a keyword: the underline styles all become Ul, and sect and
// column end a paragraph as par does. Entries for Char carry their code point as a third value,
// such as 0x2014 for emdash. A word belongs in one of the two lists only, and once, because the
// table does not check for duplicates. Spelling must match exactly, case included, as in mmathPr
// above.
constexpr RtfKeywordEntry kKeywords[] = {
    {"rtf", RtfKeyword::Rtf},
    {"fonttbl", RtfKeyword::FontTable},
    {"colortbl", RtfKeyword::ColorTable},
    {"pict", RtfKeyword::Pict},
    {"shppict", RtfKeyword::ShpPict},
    {"field", RtfKeyword::Field},
    {"fldinst", RtfKeyword::FldInst},
    {"fldrslt", RtfKeyword::FldRslt},
    {"bkmkstart", RtfKeyword::BkmkStart},
    {"nesttableprops", RtfKeyword::NestTableProps},
    {"listtext", RtfKeyword::Transparent},
    {"pntext", RtfKeyword::Transparent},
    {"result", RtfKeyword::Transparent},
    {"shprslt", RtfKeyword::Transparent},
    {"object", RtfKeyword::Transparent},
    {"shp", RtfKeyword::Transparent},
    {"upr", RtfKeyword::Upr},
    {"ud", RtfKeyword::Ud},
    {"chftn", RtfKeyword::FootnoteMark},
    {"ansi", RtfKeyword::Ansi},
    {"mac", RtfKeyword::Mac},
    {"pc", RtfKeyword::Pc},
    {"pca", RtfKeyword::Pca},
    {"ansicpg", RtfKeyword::AnsiCpg},
    {"deff", RtfKeyword::Deff},
    {"uc", RtfKeyword::Uc},
    {"u", RtfKeyword::U},
    {"bin", RtfKeyword::Bin},
    {"f", RtfKeyword::F},
    {"fcharset", RtfKeyword::FCharset},
    {"cpg", RtfKeyword::Cpg},
    {"red", RtfKeyword::Red},
    {"green", RtfKeyword::Green},
    {"blue", RtfKeyword::Blue},
    {"plain", RtfKeyword::Plain},
    {"fs", RtfKeyword::Fs},
    {"cf", RtfKeyword::Cf},
    {"cb", RtfKeyword::Cb},
    {"chcbpat", RtfKeyword::Cb},
    {"highlight", RtfKeyword::Highlight},
    {"b", RtfKeyword::B},
    {"i", RtfKeyword::I},
    {"ul", RtfKeyword::Ul},
    {"uld", RtfKeyword::Ul},
    {"uldash", RtfKeyword::Ul},
    {"uldashd", RtfKeyword::Ul},
    {"uldashdd", RtfKeyword::Ul},
    {"uldb", RtfKeyword::Ul},
    {"ulhwave", RtfKeyword::Ul},
    {"ulldash", RtfKeyword::Ul},
    {"ulth", RtfKeyword::Ul},
    {"ulthd", RtfKeyword::Ul},
    {"ulthdash", RtfKeyword::Ul},
    {"ulthdashd", RtfKeyword::Ul},
    {"ulthdashdd", RtfKeyword::Ul},
    {"ulthldash", RtfKeyword::Ul},
    {"ululdbwave", RtfKeyword::Ul},
    {"ulw", RtfKeyword::Ul},
    {"ulwave", RtfKeyword::Ul},
    {"ulnone", RtfKeyword::UlNone},
    {"strike", RtfKeyword::Strike},
    {"striked", RtfKeyword::Strike},
    {"v", RtfKeyword::V},
    {"super", RtfKeyword::Super},
    {"sub", RtfKeyword::Sub},
    {"nosupersub", RtfKeyword::NoSuperSub},
    {"pard", RtfKeyword::Pard},
    {"ql", RtfKeyword::Ql},
    {"qc", RtfKeyword::Qc},
    {"qr", RtfKeyword::Qr},
    {"qj", RtfKeyword::Qj},
    {"qd", RtfKeyword::Qj},
    {"li", RtfKeyword::Li},
    {"lin", RtfKeyword::Li},
    {"ri", RtfKeyword::Ri},
    {"rin", RtfKeyword::Ri},
    {"fi", RtfKeyword::Fi},
    {"sb", RtfKeyword::Sb},
    {"sa", RtfKeyword::Sa},
    {"sl", RtfKeyword::Sl},
    {"slmult", RtfKeyword::SlMult},
    {"intbl", RtfKeyword::InTbl},
    {"itap", RtfKeyword::Itap},
    {"par", RtfKeyword::Par},
    {"sect", RtfKeyword::Par},
    {"column", RtfKeyword::Par},
    {"line", RtfKeyword::Line},
    {"softline", RtfKeyword::Line},
    {"lbr", RtfKeyword::Line},
    {"tab", RtfKeyword::Tab},
    {"page", RtfKeyword::Page},
    {"cell", RtfKeyword::Cell},
    {"nestcell", RtfKeyword::NestCell},
    {"row", RtfKeyword::Row},
    {"nestrow", RtfKeyword::NestRow},
    {"trowd", RtfKeyword::TRowD},
    {"trgaph", RtfKeyword::TrGaph},
    {"trleft", RtfKeyword::TrLeft},
    {"cellx", RtfKeyword::CellX},
    {"clmgf", RtfKeyword::ClMgf},
    {"clmrg", RtfKeyword::ClMrg},
    {"clvmgf", RtfKeyword::ClVMgf},
    {"clvmrg", RtfKeyword::ClVMrg},
    {"clcbpat", RtfKeyword::ClCbPat},
    {"clbrdrt", RtfKeyword::ClBrdr},
    {"clbrdrl", RtfKeyword::ClBrdr},
    {"clbrdrb", RtfKeyword::ClBrdr},
    {"clbrdrr", RtfKeyword::ClBrdr},
    {"brdrnone", RtfKeyword::BrdrNone},
    {"brdrnil", RtfKeyword::BrdrNone},
    {"brdrs", RtfKeyword::BrdrOn},
    {"brdrth", RtfKeyword::BrdrOn},
    {"brdrdb", RtfKeyword::BrdrOn},
    {"brdrdot", RtfKeyword::BrdrOn},
    {"brdrdash", RtfKeyword::BrdrOn},
    {"brdrsh", RtfKeyword::BrdrOn},
    {"pngblip", RtfKeyword::PngBlip},
    {"jpegblip", RtfKeyword::JpegBlip},
    {"dibitmap", RtfKeyword::DiBitmap},
    {"wbitmap", RtfKeyword::WBitmap},
    {"wmetafile", RtfKeyword::Metafile},
    {"emfblip", RtfKeyword::Metafile},
    {"pmmetafile", RtfKeyword::Metafile},
    {"macpict", RtfKeyword::Metafile},
    {"picw", RtfKeyword::PicW},
    {"pich", RtfKeyword::PicH},
    {"picwgoal", RtfKeyword::PicWGoal},
    {"pichgoal", RtfKeyword::PicHGoal},
    {"picscalex", RtfKeyword::PicScaleX},
    {"picscaley", RtfKeyword::PicScaleY},
    {"wbmbitspixel", RtfKeyword::WbmBitsPixel},
    {"wbmwidthbytes", RtfKeyword::WbmWidthBytes},
    {"emdash", RtfKeyword::Char, 0x2014},
    {"endash", RtfKeyword::Char, 0x2013},
    {"emspace", RtfKeyword::Char, 0x2003},
    {"enspace", RtfKeyword::Char, 0x2002},
    {"qmspace", RtfKeyword::Char, 0x2005},
    {"bullet", RtfKeyword::Char, 0x2022},
    {"lquote", RtfKeyword::Char, 0x2018},
    {"rquote", RtfKeyword::Char, 0x2019},
    {"ldblquote", RtfKeyword::Char, 0x201C},
    {"rdblquote", RtfKeyword::Char, 0x201D},
    {"zwj", RtfKeyword::Char, 0x200D},
    {"zwnj", RtfKeyword::Char, 0x200C},
    {"zwbo", RtfKeyword::Char, 0x200B},
    {"ltrmark", RtfKeyword::Char, 0x200E},
    {"rtlmark", RtfKeyword::Char, 0x200F},
};

// Open addressing over a power-of-two table: control words are looked up once per token,
// the hottest path of the reader after text itself.
class KeywordTable {
public:
    // kKeywords goes in first. Should a word stand in both lists, its second entry would land
    // further along the same probe path, and find would stop at the first, so the word would not
    // be skipped.
    KeywordTable() {
        for (const RtfKeywordEntry& e : kKeywords) {
            insert(e);
        }
        for (std::string_view name : kSkippedDestinations) {
            insert({name, RtfKeyword::SkipDest});
        }
    }

    // `word` is the bare control word, without its backslash or number: the size in \fs24 is found
    // as "fs". Its length is taken from the view, so no terminating zero is needed. An empty word
    // runs on to a free slot and gives null.
    const RtfKeywordEntry* find(QByteArrayView word) const {
        const std::string_view name(word.data(), size_t(word.size()));
        // Starts at the word's hash and steps to the next slot on a collision, wrapping from 1023
        // to 0. The loop has no other end than a match or a free slot; less than a quarter of the
        // table is filled, so a free one comes soon.
        for (size_t i = hash(name);; i = (i + 1) & (kSize - 1)) {
            const RtfKeywordEntry& e = m_slots[i];
            // An empty name marks a free slot. insert would have used it for this word, and
            // nothing is ever removed, so the word cannot stand further on.
            if (e.name.empty()) {
                return nullptr;
            }
            if (e.name == name) {
                return &e;
            }
        }
    }

private:
    // Must stay a power of two, since `& (kSize - 1)` stands in for a modulo, and must stay above
    // the number of words in both lists. In a full table insert would never return, nor would find
    // for an unknown word.
    static constexpr size_t kSize = 1024;

    // The 32-bit FNV-1a hash, of which the low ten bits choose the slot. The unsigned product
    // wraps by design.
    static size_t hash(std::string_view s) {
        quint32 h = 2166136261u;
        for (char c : s) {
            // The cast keeps bytes above 127 from being sign-extended where char is signed, which
            // would make the hash depend on the platform.
            h = (h ^ quint8(c)) * 16777619u;
        }
        return h & (kSize - 1);
    }

    // Takes the first free slot at or after the hash. It must step exactly as find does, or words
    // that collided could no longer be found.
    void insert(const RtfKeywordEntry& e) {
        size_t i = hash(e.name);
        while (!m_slots[i].name.empty()) {
            i = (i + 1) & (kSize - 1);
        }
        m_slots[i] = e;
    }

    // The braces value-initialise every slot, so each starts with the empty name that means free.
    std::array<RtfKeywordEntry, kSize> m_slots{};
};

} // namespace

// Each group is a stretch of the enumeration, given by its first and last keyword. A new keyword
// has to be declared inside the stretch of its group: placed just outside, it falls to Unknown or
// to the neighbouring group, and the compiler says nothing. Changing which keyword begins or ends
// a stretch needs the same change here.
RtfKeywordGroup groupOf(RtfKeyword keyword) {
    using K = RtfKeyword;
    // Both ends belong to the range.
    const auto in = [keyword](K first, K last) {
        return keyword >= first && keyword <= last;
    };
    // SkipDest closes this stretch, so a destination whose text is dropped is still reported as a
    // destination.
    if (in(K::Rtf, K::SkipDest)) {
        return RtfKeywordGroup::Destination;
    }
    if (in(K::Ansi, K::Bin)) {
        return RtfKeywordGroup::Document;
    }
    if (in(K::F, K::Blue)) {
        return RtfKeywordGroup::FontAndColor;
    }
    if (in(K::Plain, K::NoSuperSub)) {
        return RtfKeywordGroup::Character;
    }
    // Itap is the last of this stretch: the nesting depth belongs to the paragraph, although it
    // speaks of tables.
    if (in(K::Pard, K::Itap)) {
        return RtfKeywordGroup::Paragraph;
    }
    // The end of a nested row is a break, like the end of a paragraph, while trowd, which begins a
    // row's definition, opens the table row stretch below.
    if (in(K::Par, K::NestRow)) {
        return RtfKeywordGroup::Break;
    }
    if (in(K::TRowD, K::BrdrOn)) {
        return RtfKeywordGroup::TableRow;
    }
    if (in(K::PngBlip, K::WbmWidthBytes)) {
        return RtfKeywordGroup::Picture;
    }
    // FootnoteMark is a symbol in the text, not a destination, though its word chftn stands beside
    // destinations in kKeywords.
    if (in(K::Char, K::FootnoteMark)) {
        return RtfKeywordGroup::Symbol;
    }
    // Reached by a keyword that lies in none of the stretches.
    return RtfKeywordGroup::Unknown;
}

const RtfKeywordEntry* findRtfKeyword(QByteArrayView word) {
    // Built once, on first use; the language makes that initialisation safe when several threads
    // arrive together. The table is constant from then on, so lookups need no lock, and the
    // pointers returned stay valid until the program ends. Callers do not own them.
    static const KeywordTable table;
    return table.find(word);
}

} // namespace sv
