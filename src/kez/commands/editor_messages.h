// The texts of the commands (KeZ) and of the grammar's own refusals (Parse).
#pragma once

#include "kez/support/facility.h"

namespace qrx::kez {

// clang-format off
inline constexpr auto kParseFacility = msgFac_table("Parse", 0x866, {
    {0x866000A, "BADVALUE", "specified value is not valid for parameter"},
    {0x8660012, "IVRANGE", "second value in range must be larger than first"},
    {0x866001A, "OBSOLETE", "command or keyword is no longer supported"},
});

// The texts are printf-style formats, and their directives are part of how callers use them:
// cmd_backup holds either BAKOVERWRITE or BAKCREATE in one Message<"s">, which works because both
// take a single string. Adding, dropping or reordering a directive therefore means changing each
// place that formats the message. Bits 16 to 27 of each code repeat the table's number, so
// 0x089601A2 and 0x18960333 both carry 0x896, and the rows rise by their low 16 bits. In the
// SHOWSIZE rows %10.10s both pads and cuts to ten characters, which keeps the columns level with
// %10ld.
inline constexpr auto kKezFacility = msgFac_table("KeZ", 0x896, {
    {0x1896000B, "KEZVERSION", "Kezmorant  --  version %s"},
    {0x18960013, "KEZPROMPT", "KeZ> "},
    {0x18960053, "BANNER", "    %dD %s <%s>"},
    {0x1896005B, "DESIGNFILE", "Design file"},
    {0x18960063, "CELLLIBRARY", "Cell Library"},
    {0x08960193, "OPENREAD", "File <%s> is being opened readonly"},
    {0x08960198, "READONLY", "File is opened readonly"},
    {0x089601A2, "OPENERROR", "File <%s> could not be opened"},
    {0x089601AA, "NOFIX", "Fix mode must be enabled for this operation"},
    {0x089601B3, "UNDONE", "File <%s> held an unfinished change, which has been undone"},
    {0x089601B8, "UNFINISHED", "File <%s> holds an unfinished change, which opening it for writing will undo"},
    {0x089601C2, "NOTUNDONE", "The unfinished change in file <%s> could not be undone"},
    {0x089601CA, "ROLLBACKNAME", "Names that end in -rollback are kept for undoing unfinished changes"},
    {0x089601D0, "INUSE", "Another editor has file <%s> open for writing"},
    {0x089601D8, "ALIENROLLBACK", "File <%s> is not a rollback file that may undo this file's change, and is left alone"},
    {0x089601E2, "REMOVEHEADER", "File header element may not be removed"},
    {0x089601EA, "HEADERKEPT", "File header element left as it is: the file would no longer open as it does"},
    {0x089601F2, "REPAIRWTF", "Element is read wrongly, and so is all that follows it: patch its words to follow first"},
    {0x08960321, "BAKCOMPLETE", "Backup successfully completed"},
    {0x0896032B, "BAKUPDATE", "Updating existing backup"},
    {0x18960333, "BAKCREATE", "Creating backup <%s>"},
    {0x1896033B, "BAKOVERWRITE", "Overwriting backup <%s>"},
    {0x08960342, "BAKERROR", "Backup failed"},
    {0x1896034B, "DELETED", "Element %ld deleted"},
    {0x18960353, "DELTOTAL", "Total of %ld element%s deleted"},
    {0x1896035B, "FINDTOTAL", "Occurrences found = %ld"},
    {0x18960363, "MODIFIED", "Element %ld modified"},
    {0x1896036B, "MODTOTAL", "Total of %ld element%s modified"},
    {0x08960371, "EXTCREATE", "Output design file created"},
    {0x08960379, "EXTAPPEND", "Output design file opened for appending"},
    {0x08960382, "EXTNOTOPEN", "Output design file is not opened"},
    {0x1896038B, "WRITTEN", "Element %ld written"},
    {0x18960393, "WRITETOTAL", "Total of %ld element%s written"},
    {0x08960399, "EXTCLOSED", "Output design file closed"},
    {0x189603A3, "PATCHED", "Element %ld patched"},
    {0x189603AB, "PATCHTOTAL", "Total of %ld element%s patched"},
    {0x189603B3, "PATCHWID", "Patch WID> "},
    {0x089603B8, "PATWIDNOTCPX", "Element is not a complex header"},
    {0x089603C0, "PATWIDMAXCPX", "Maximum complex length"},
    {0x089603C8, "PATWIDHEADER", "Complex element cannot end before its header"},
    {0x189603D3, "PATCHWTF", "Patch WTF> "},
    {0x189603DB, "PATCHWTFR", "WTF = %ld"},
    {0x089603E0, "PATWTFMAXLEN", "Words-to-follow must be less than 65534"},
    {0x089603E8, "PATWTFMINLEN", "Words-to-follow must be not be less than zero"},
    {0x189603F3, "REMOVED", "Element %ld removed"},
    {0x189603FB, "REMOVETOTAL", "Total of %ld element%s removed"},
    {0x18960403, "REPAIRED", "Element %ld repaired"},
    {0x1896040B, "REPAIRTOTAL", "Total of %ld element%s repaired"},
    {0x18960413, "SHOWDISP_BINARY", "    binary dump"},
    {0x1896041B, "SHOWFILE_BACKUP", "        backup <%s>"},
    {0x18960423, "SHOWFILE_JOURNAL", "        journal%s <%s>"},
    {0x1896042B, "SHOWFILE_ENABLED", " (Enabled)"},
    {0x18960433, "SHOWFILE_EXTERNAL", "        output <%s>"},
    {0x1896043B, "COMMAND_SHOWOUTPUT", "  Output"},
    {0x18960443, "SHOWOUTPUT_QUALS", "    /%scommand /%secho /%sjournal /%spage /%sscreen"},
    {0x1896044B, "SHOWOUTPUT_COMMAND", "command"},
    {0x18960453, "SHOWOUTPUT_ECHO", "echo"},
    {0x1896045B, "SHOWOUTPUT_JOURNAL", "journal"},
    {0x18960463, "SHOWOUTPUT_PAGE", "page"},
    {0x1896046B, "SHOWOUTPUT_SCREEN", "screen"},
    {0x18960473, "COMMAND_SHOWSIZE", "  Size"},
    {0x1896047B, "SHOWSIZE_EOF", "    End-of-File   = %10ld  | %10.10s %10.10s %10.10s"},
    {0x18960483, "SHOWSIZE_EOD", "    End-of-Design = %10ld  | %10ld %10.10s"},
    {0x1896048B, "SHOWSIZE_CUR", "    Current-elem  = %10ld  | %10.10s %10ld %10ld"},
    {0x18960493, "SHOWSIZE_CUR2", "    Current-elem  = %10ld  | %10ld"},
    {0x1896049B, "SUMMARYTOTAL", "Total of %ld element%s"},
    {0x189604A3, "TYPETOTAL", "Total of %ld elements displayed"},
    {0x189604AB, "TYPETOTALACTIVE", "Total of %ld active elements displayed"},
    {0x189604B3, "TYPETOTALBOTH", "Total of %ld active of %ld elements displayed"},
    {0x189604BB, "UNDELETED", "Element %ld undeleted"},
    {0x189604C3, "UNDELETETOTAL", "Total of %ld element%s undeleted"},
    {0x089604CB, "UNDEMARCATE", "End-of-Design removed"},
    {0x089604D2, "UNDEMNOELEM", "No elements found after end-of-design"},
    {0x189604DB, "VERIFIED", "Element %ld verified"},
    {0x189604E3, "VERIFYTOTAL", "Total of %ld element%s verified"},
    {0x189604EB, "VERIFYGOODDEL", "%8ld good, %ld deleted"},
    {0x189604F3, "VERIFYGOOD", "%8ld good"},
    {0x189604FB, "VERIFYDELETED", "%8ld deleted"},
    {0x18960503, "VERIFYCMPELEM", "%8ld informational (incompatible)"},
    {0x1896050B, "VERIFYICELEM", "%8ld informational (inconsistent)"},
    {0x18960513, "VERIFYUSER", "%8ld warning (user)"},
    {0x1896051B, "VERIFYIRELEM", "%8ld warning (irregular)"},
    {0x18960523, "VERIFYABELEM", "%8ld warning (abnormal)"},
    {0x1896052B, "VERIFYBADELEM", "%8ld error (bad)"},
    {0x18960533, "VERIFYIVELEM", "%8ld error (invalid)"},
    {0x1896053B, "VERIFYFTLELEM", "%8ld fatal"},
});
// clang-format on

template <FixedText Keyword>
inline constexpr auto kParse = kMessageOf<kParseFacility, Keyword>;

// The keyword is a template argument, so it is fixed when the program is compiled and cannot be
// chosen by a string at run time. Code that picks between messages picks between two finished
// values, as cmd_backup does with BAKOVERWRITE and BAKCREATE. Renaming a keyword in the table
// means renaming it in each kKez<"..."> that uses it; rewording its text does not, as long as the
// directives stay the same.
template <FixedText Keyword>
inline constexpr auto kKez = kMessageOf<kKezFacility, Keyword>;

}  // namespace qrx::kez
