keys = """UP DOWN LEFT RIGHT BACKSPACE INS ESC DEL CE NEXTSHEET PREVSHEET FIRSTCELL LASTCELL HOME END PGUP PGDN
BIGLEFT BIGRIGHT WINDOW HELP EDIT GOTO CALC ZOOM GRAPH ABS NAME TABLE QUERY U D L R INSERT ESCAPE BS DELETE
CLEARENTRY MENU PS NS NEXTFILE PREVFILE FIRSTFILE LASTFILE PF NF FF LF FC LC ADDIN APP1 APP2 APP3 APP4 FILE
~ { } TAB BACKTAB MENUBAR ALT ANCHOR SELECT-LEFT SELECT-RIGHT CUT CLOSE-WINDOW COPY EXIT PASTE PRINT NEW OPEN-FILE SAVE UNDO
CLEAR""".split()
assert len(keys) == 79, len(keys)
cmds = {}
def seg(start, names):
    for k, n in enumerate(names.split()):
        assert start + k not in cmds, (start + k, n)
        cmds[start + k] = n
seg(3664, "IF BRANCH RETURN QUIT GET-LABEL GET-NUMBER MENU-BRANCH ? RESTART BREAKON BREAKOFF DISPLAY-ON DISPLAY-OFF WINDOWSON WINDOWSOFF PANELON PANELOFF FOR FORBREAK BLANK GET LOOK MENU-CALL WAIT DISPATCH FILESIZE GETPOS SETPOS READLN WRITE WRITELN CLOSE OPEN READ IFKEY LET PUT BEEP PROMPT ONERROR CONTENTS RECALC RECALCCOL DEFINE")
seg(3708, "APPENDBELOW APPENDRIGHT GRAPHON GRAPHOFF FORM-END FORM SYSTEM PANELON-ALT PANELOFF-ALT FORMBREAK")
# The paste and edit commands, named after what each does.
seg(3718, "EDIT-PASTE EDIT-PASTE-ANY EDIT-COPY-MODE EDIT-PASTE-FORMAT EDIT-PASTE-PARTS EDIT-PASTE-LINK EDIT-PASTE-FILE EDIT-COPY-FILL EDIT-COPY EDIT-CUT OBJECT-VERB EDIT-MOVE EDIT-QUICK-COPY EDIT-QUICK-MOVE FILE-REFRESH-EXTERNAL LINK-CREATE LINK-DELETE LINK-ASSIGN LINK-REMOVE LINK-UPDATE LINK-DEACTIVATE LINK-TABLE DDE-OPEN DDE-USE DDE-ADVISE DDE-UNADVISE DDE-REQUEST DDE-EXECUTE DDE-POKE DDE-CLOSE DDE-TABLE OBJECT-CREATE OBJECT-UPDATE LAUNCH APP-MOVE-SIZE APP-STATE")
seg(3754, "WINDOW-ACTIVATE WINDOW-MOVE-SIZE WINDOW-STATE WINDOW-SELECT EXTERNAL-REFRESH EXTERNAL-APPLY KEY-MNEMONIC WINDOW-CASCADE STYLE-FONT-ALL STYLE-FONT-ATTRIBUTE STYLE-RESET STYLE-ORIENTATION STYLE-FONT-SIZE STYLE-FONT-FACE STYLE-TEXT-COLOR STYLE-BACKGROUND-COLOR STYLE-PATTERN-COLOR STYLE-PATTERN STYLE-ALIGN-HORIZONTAL STYLE-ALIGN-HORIZONTAL-ALT STYLE-ALIGN-VERTICAL STYLE-LINES STYLE-FONT-ATTRIBUTE-ALT STYLE-FRAME RANGE-TEMPLATE STYLE-OBJECT-LINES STYLE-OBJECT-LINES-SHORT STYLE-COLORS RANGE-DIALOG MENU-COMMAND")
seg(3784, "LIST-DIALOG CHECK-DIALOG RADIO-DIALOG FILE-DIALOG LIST-BOX CHECK-BOX RADIO-BOX FILE-CHOOSE MESSAGE-BOX ENTRY SELECT-AREA SELECT-RANGE SELECT-RANGE-ADD SELECT SELECT-ADD SELECT-ROTATE SELECT-REPLACE SELECT-ALL SELECT-GOTO SELECT-RANGE-GOTO SELECT-RELATIVE SCROLL-COLUMNS SCROLL-ROWS SCROLL-TO-CELL SCROLL-TO-COLUMN SCROLL-TO-ROW SCROLL-TO INPUT-FORMULA INPUT-LABEL INPUT-NUMBER GET-FORMULA GET-TEXT GET-VALUE ADDIN-LOAD ADDIN-ATTACH ADDIN-REPEAT ADDIN-RUN ADDIN-INVOKE")
seg(3822, "CHART-TYPE CHART-RANGE CHART-RANGE-CLEAR CHART-RENAME CHART-TITLE CHART-NOTE CHART-RANGE-GROUP CHART-AXIS-SCALE CHART-AXIS-OPTIONS CHART-AXIS-COUNT CHART-GRID CHART-PATTERN CHART-3D CHART-AXIS-TITLE CHART-DISPLAY-OPTION CHART-STYLE CHART-DATA-LABELS CHART-DEFAULTS-SAVE CHART-DEFAULTS-APPLY CHART-LEGEND CHART-SERIES-RANGE-1 CHART-SERIES-RANGE-2")
seg(3844, "CHART-NEW CHART-NEW-EMPTY CHART-SELECT PLAY")
# The query assistant's commands, named after what each does.
QUERY_IDS = range(3848, 3864)
seg(3848, "QUERY-APPEND QUERY-CHOOSE QUERY-CHOOSE-ALT QUERY-FIELDS-ADD QUERY-RUN QUERY-CRITERIA QUERY-GROUP-CRITERIA QUERY-OUTPUT QUERY-REFRESH QUERY-FIELDS-REMOVE QUERY-UPDATE QUERY-OUTPUT-FIELDS QUERY-OPTION QUERY-SORT QUERY-SORT-KEY QUERY-SORT-RESET")
seg(3864, "DATA-CROSSTAB")
seg(3865, "DATABASE-USE-ALT DATABASE-USE DATABASE-CREATE-TABLE-ALT DATABASE-CREATE-TABLE DATABASE-RELEASE DATABASE-RELEASE-ALT DATABASE-SEND-COMMAND DATABASE-SEND-COMMAND-ALT DATA-FILL-BY-EXAMPLE RANGE-NAME-TABLE RANGE-TRANSPOSE RANGE-COPY-VALUES INSERT-COLUMNS INSERT-ROWS NOOP STYLE-NAMED-APPLY")
seg(3881, "MENU-INSERT MENU-DISABLE MENU-ENABLE MENU-DELETE MENUBAR-SET MENU-POPUP-ADD MENU-RESET MENUBAR-SET-ALT MENU-POPUP-ADD-ALT MENU-RESET-ALT")
seg(3891, "FILE-OPEN FILE-SAVE-AS FILE-COMBINE FILE-EXTRACT FILE-IMPORT FILE-NEW FILE-RETRIEVE FILE-SEAL FILE-SAVE SET SHEET-RENAME SHEET-NAME-REMOVE DATA-SORT VERSION-TOOL-1")
seg(3905, "VERSION-TOOL-2 VERSION-TOOL-3 VERSION-TOOL-4 VERSION-TOOL-5 VERSION-TOOL-6 VERSION-TOOL-7 VERSION-TOOL-8 VERSION-TOOL-9 VERSION-TOOL-10 VERSION-TOOL-11 VERSION-TOOL-12 VERSION-TOOL-13 VERSION-TOOL-14 VERSION-TOOL-15")
seg(3919, "ICON-SET NOOP-ALT RANGE-FORMAT RANGE-FORMAT-RESET RANGE-NUMBER-FORMAT RANGE-NUMBER-FORMAT-RESET RANGE-COLUMN-WIDTH RANGE-COLUMN-WIDTH-RESET RANGE-COLUMN-FIT RANGE-PROTECT RANGE-UNPROTECT CELL-PROTECT CELL-UNPROTECT GLINTSUM TOGGLE-OUTLINE TOGGLE-SHADOW SORT-ASCENDING SORT-DESCENDING RUN-MACRO-FILE RUN-MACRO-TEXT RUN-SCRIPT RUN-TOOL RUN-STOP RUN-RESUME APP-LAUNCH MESSAGE-SHOW MESSAGE-HIDE FUNCTION-REGISTER FUNCTION-UNREGISTER ROUTING-TOOL-1 ROUTING-TOOL-2 MAPS-TOOL-1 MAPS-TOOL-2")
seg(3952, "PROP-RANGE-NAME PROP-RANGE-COMMENT PROP-NUMBER-FORMAT PROP-NUMBER-DECIMALS PROP-NUMBER-PARENS PROP-FONT-FACE PROP-FONT-SIZE PROP-FONT-ATTRIBUTES PROP-COLOR-TEXT PROP-COLOR-NEGATIVE PROP-COLOR-BACKGROUND PROP-ALIGN-HORIZONTAL PROP-ALIGN-VERTICAL PROP-ALIGN-WRAP PROP-LINES-OUTLINE PROP-LINES-ALL PROP-LINES-STYLE PROP-LINES-COLOR PROP-PATTERN PROP-PATTERN-COLOR PROP-PROTECTION ROW-HEIGHT COLUMN-HIDE PROP-SHEET-TAB-COLOR PROP-SHEET-GRID PROP-SHEET-ZEROS PROP-SHEET-DEFAULTS PROP-SHEET-WIDTH PROP-SHEET-HEIGHT INSERT-SHEET DELETE-COLUMNS DELETE-ROWS PROP-COLUMN-HIDE PROP-ROW-HEIGHT PROP-ROW-HIDE PROP-DRAW-LINE PROP-DRAW-FILL PROP-DRAW-LOCK ROW-HEIGHT-FIT PROP-CHART-TYPE DATA-SORT-KEY PROP-CHART-COLOR PROP-CHART-LABELS PROP-WINDOW-ZOOM PROP-WINDOW-SPLIT PROP-WINDOW-STATE WINDOW-ARRANGE PROP-WINDOW-TITLES PROP-QUERY-NAME PROP-QUERY-FIELDS PROP-QUERY-OPTIONS PROP-QUERY-OUTPUT PROP-QUERY-CRITERIA PROP-WORKBOOK-NAME PROP-WORKBOOK-PATH PROP-WORKBOOK-SIZE PROP-WORKBOOK-RECALC PROP-WORKBOOK-TITLE QUERY-PAIR PROP-WORKBOOK-AUTHOR FILE-CLOSE PROP-TRANSCRIPT PROP-WORKBOOK-KEYWORDS PROP-OBJECT-CLOSE PROP-WORKBOOK-COMMENT PROP-WORKBOOK-MANAGER PROP-WORKBOOK-REVISION PROP-WORKBOOK-DATE PROP-WORKBOOK-CREATED PROP-OBJECT-NAME PROP-OBJECT-LINK PROP-OBJECT-SHOW PROP-CHART-ORIENTATION PROP-CHART-TITLE")
missing = [i for i in range(3664, 4026) if i not in cmds]
assert not missing, missing
assert max(cmds) == 4025, max(cmds)
names = keys + [cmds[i] for i in range(3664, 4026)]
assert len(names) == 441 and len(set(names)) == 441, [n for n in names if names.count(n) > 1]

# ---- records
KEY_CODES = [6148, 6149, 6150, 6151, 6165, 6163, 6161, 6164, 6213, 6159, 6158, 6146, 6146, 6145, 6147, 6152,
             6153, 6289, 6288, 6157, 6166, 6170, 6168, 6169, 7285, 6173, 6167, 6171, 6174, 6175, 6148, 6149,
             6150, 6151, 6163, 6161, 6165, 6164, 6213, 47, 6158, 6159, 6159, 6158, 6145, 6147, 6158, 6159,
             6145, 6147, 6146, 6146, 7289, 7286, 7287, 7288, 7289, 6178, 126, 123, 125, 6156, 6273, 6276,
             6276, 6221, 6291, 6290, 6258, 6263, 6249, 6263, 6255, 6265, 6252, 6251, 6266, 6256, 6257]
assert len(KEY_CODES) == 79

def ids(ranges):
    out = []
    for part in ranges.split(','):
        part = part.strip()
        if ' to ' in part:
            a, b = part.split(' to ')
            out += list(range(int(a), int(b) + 1))
        else:
            out.append(int(part))
    return out

WHERE = {}
WHERE_ARG = {}
def where(byte, ranges, arg=0):
    for i in ids(ranges):
        assert i not in WHERE, i
        WHERE[i] = byte
        WHERE_ARG[i] = arg
where(0x01, "3778, 3864, 3873, 3932 to 3936, 3976, 3977, 4000 to 4005, 4011")
where(0x02, "3724, 3822 to 3824, 3826 to 3837, 3839 to 3843")
where(0x06, "3779, 3780")
where(0x07, "3849, 3850, 3855, 3859")
where(0x08, "3851 to 3854, 3856 to 3858, 3860 to 3863, 4006 to 4010")
where(0x09, "3905 to 3918, 3978, 3979")
where(0x1F, "3754, 3757, 3900, 3943, 4013")
where(0x21, "3725", 2)
where(0x29, "3726, 3727, 3874, 3926 to 3931, 3980, 3990", 1)
where(0x29, "3925", 2)
where(0x29, "3775, 3875", 3)
where(0x2B, "3921", 6); where(0x2B, "3922", 1); where(0x2B, "3923", 4); where(0x2B, "3924", 0)
where(0x81, "3974, 3975", 0); where(0x81, "3999", 5)
where(0x82, "3838", 4)
where(0x8F, "3718, 3719, 3721 to 3723", 1); where(0x8F, "3749, 3750", 2); where(0x8F, "3894", 5)
where(0xA1, "3877, 3878, 3982 to 3984", 1)
where(0xA9, "3903, 3952, 3953", 1); where(0xA9, "3729 to 3731, 3876, 3966, 3968, 3973", 2)
where(0xA9, "3986", 3); where(0xA9, "3988, 3989", 4)

LISTS = []
def kw(group):
    return 0x108 | (group << 9)
def lst(types):
    if types in LISTS:
        return LISTS.index(types)
    LISTS.append(types)
    return len(LISTS) - 1

ARGS = {}
def args(ranges, limits, selector):
    for i in ids(ranges):
        assert i not in ARGS, i
        ARGS[i] = (selector, limits)
def lim(lo, hi): return (lo << 4) | hi
args("3664, 3698", lim(1, 1), 5)
args("3665", lim(1, 1), 9)
args("3666, 3667, 3672, 3682, 3887, 3890, 3941, 3942", lim(0, 0), 0)
args("3671", lim(0, 0), 0x200)
args("3687", lim(1, 1), 0x201)
args("3681", lim(5, 5), 0x100 | lst([0x10, 4, 4, 4, 0x90]))
args("3688", lim(1, 1), 0)
args("3703", lim(0, 2), 0x100 | lst([0x90, 0x10]))
args("3668", lim(2, 6), 0x100 | lst([8, 0x10, 8, 8, 0x84, 0x84]))
args("3811, 3812, 3814, 3815", lim(0, 6), 0x100 | lst([8, 0x10, 8, 8, 0x84, 0x84]))
args("3669", lim(2, 6), 0x100 | lst([8, 0x10, 4, 8, 0x84, 0x84]))
args("3813, 3816", lim(0, 6), 0x100 | lst([8, 0x10, 4, 8, 0x84, 0x84]))
args("3670, 3686", lim(1, 3), 0x100 | lst([0x90, 0x84, 0x84]))
args("3782, 3885, 3888", lim(1, 1), 7)
args("3784 to 3786, 3788 to 3790", lim(2, 6), 0x100 | lst([0x10, 0x10, 8, 8, 0x84, 0x84]))
args("3787, 3791", lim(0, 5), 0x100 | lst([8, 0x10, 8, 0x84, 0x84]))
args("3792", lim(0, 6), 0x100 | lst([8, 0x84, 0x2508, 0x10, 0x84, 0x84]))
args("3881", lim(3, 3), 0x100 | lst([0x10, 0x84, 0x84]))
args("3882 to 3884", lim(2, 2), 0x100 | lst([0x84, 0x84]))
args("3886, 3889", lim(1, 2), 0x100 | lst([0x10, 0x84]))
args("3900", lim(2, 2), 0x100 | lst([0xA508, 8]))
args("3937 to 3940", lim(1, 1), 4)
args("3707", 255, 8)
# The paste and edit commands: a target range first, then format names,
# choices and source ranges.
args("3718, 3719, 3721, 3724", lim(0, 3), 0x100 | lst([0x10, 8, 8]))
args("3720, 3722", lim(0, 2), 0x100 | lst([0x10, 0x84]))
args("3723", lim(0, 3), 0x100 | lst([0x10, 8, 0x84]))
args("3725", lim(1, 2), 0x100 | lst([0x84, 0x10]))
args("3726, 3727", lim(0, 1), 7)
args("3729 to 3731", lim(1, 2), 0x100 | lst([0x10, 0x10]))
# Embedded objects: a verb of the selected one (its selector), and one of a
# named class inserted over a range.
args("3728", lim(0, 1), 0x100 | lst([0x84]))
args("3749", lim(1, 2), 0x100 | lst([8, 0x10]))
# Columns and rows inserted: a range, a count and the within flag.
args("3877, 3878", lim(0, 3), 0x100 | lst([0x10, 0x84, 0x84]))

# The commands whose handlers the sheet and data commands build; every other
# command keeps a stand-in that only records its call.
args("3880", lim(1, 2), 0x100 | lst([8, 0x10]))
args("3921", lim(0, 8), 0x100 | lst([0x84, 0x84, 0x84, 0x84, 0x84, 0x84, 0x10, 0x84]))
# RANGE-NUMBER-FORMAT names its format, its parentheses flag and its
# currency by words, as the status bar's picks and the recorded dialog
# commands write them: the format by its name in selector order (group 14),
# the flag by a word of group 0, the currency by its code in the order of
# the currency table (group 88).
args("3923", lim(0, 5), 0x100 | lst([kw(14), 0x84, kw(0), 0x10, kw(88)]))
args("3922, 3924, 3926 to 3931", lim(0, 1), 7)
args("3925", lim(1, 2), 0x100 | lst([0x84, 0x10]))
# The style attribute commands.
# The font's family and character set are words (groups 4 and 5, in the
# order of their codes), as the status bar's face pick writes them.
args("3762", lim(0, 9), 0x100 | lst([8, 0x84, 0x84, 0x84, 0x84, 0x10, 0x84, kw(4), kw(5)]))
args("3763, 3776", lim(0, 4), 0x100 | lst([0x84, 0x84, 0x10, 0x84]))
args("3764", lim(0, 1), 7)
args("3765", lim(0, 3), 0x100 | lst([0x84, 0x84, 0x10]))
args("3766, 3768 to 3771, 3774", lim(0, 2), 0x100 | lst([0x84, 0x10]))
args("3767", lim(0, 4), 0x100 | lst([8, 0x10, kw(4), kw(5)]))
args("3772, 3773", lim(0, 4), 0x100 | lst([0x84, 0x10, 0x84, 0x84]))
args("3775", lim(0, 5), 0x100 | lst([0x84, 0x84, 0x10, 0x84, 0x84]))
args("3777", lim(0, 4), 0x100 | lst([0x84, 0x84, 0x84, 0x10]))
args("3779", lim(0, 5), 0x100 | lst([0x84, 0x84, 0x84, 0x84, 0x84]))
args("3780", lim(0, 3), 0x100 | lst([0x84, 0x84, 0x84]))
args("3781", lim(0, 6), 0x100 | lst([0x84, 0x84, 0x84, 0x84, 0x84, 0x10]))
# The sort: the data range, then a range and an order for each of three keys.
args("3903", lim(0, 7), 0x100 | lst([0x10, 0x10, 0x84, 0x10, 0x84, 0x10, 0x84]))

# The range totals (an optional range) and the quick sorts (no arguments).
args("3932", lim(0, 1), 7)
args("3935, 3936", lim(0, 0), 0)
# The range template: its kind, then an optional range.
args("3778", lim(1, 2), 0x100 | lst([0x84, 0x10]))
# The box a macro leaves on the screen: message, title, topmost, left, top.
args("3944", lim(1, 5), 0x100 | lst([8, 8, 0x84, 0x84, 0x84]))
args("3945", lim(0, 0), 0)
# Waiting for a key and looking at the key that waits: the target cell.
args("3684, 3685", lim(1, 1), 7)
# A menu command by its row number.
args("3783, 4025", lim(1, 1), 2)
# A DLL's procedure as an @function: path, procedure, name, result type,
# argument count, argument types; and the name to take away.
args("3946", lim(0, 6), 0x100 | lst([8, 8, 8, 8, 0x84, 8]))
args("3947", lim(0, 1), 4)
# The named links: create (name, application, topic, item, format, update
# mode, target), the commands on one link by name, and the link table.
args("3733", lim(0, 7), 0x100 | lst([8, 8, 8, 8, 8, 8, 0x10]))
args("3734, 3736 to 3738", lim(0, 1), 4)
args("3739", lim(1, 1), 7)
# The DDE conversations of macros: open (application, topic, the cell for
# its number), use, advise (notify range, item, format, target range,
# acknowledge flag), unadvise, request, execute, poke, close and the table.
args("3740", lim(2, 3), 0x100 | lst([8, 8, 0x10]))
args("3741", lim(1, 1), 0x100 | lst([0x84]))
args("3742", lim(0, 5), 0x100 | lst([0x10, 8, 8, 0x10, 0x84]))
args("3743", lim(0, 2), 0x100 | lst([8, 8]))
args("3744, 3746", lim(0, 3), 0x100 | lst([0x10, 8, 8]))
args("3745", lim(1, 1), 0x100 | lst([8]))
args("3747", lim(0, 1), 0x100 | lst([0x84]))
args("3748", lim(1, 2), 0x100 | lst([0x10, 8]))

# The crosstab: the database range, the two heading fields and the value
# field by name, and the summary kind (its number or its word).
args("3864", lim(5, 5), 0x100 | lst([0x10, 8, 8, 8, 0x0C]))
# The cell stores: LET (a cell, a value) and PUT (a range, column and row
# offsets, a value); the value is a formula's result or else the text.
args("3699", lim(2, 2), 0x100 | lst([0x10, 0x0C]))
args("3700", lim(4, 4), 0x100 | lst([0x10, 0x84, 0x84, 0x0C]))
# The input-range run: the input range, then the call table, the include
# list and the exclude list; and its break, without arguments.
args("3713", lim(1, 4), 0x100 | lst([0x10, 0x10, 0x10, 0x10]))
args("3717", lim(0, 0), 0)

BUILT_IDS = set(range(3762, 3778)) | set(range(3779, 3782)) | set(range(3718, 3728)) | {3728, 3749} | set(range(3729, 3732)) | {3877, 3878, 3880, 3903} | set(range(3921, 3932)) | {3932, 3935, 3936} | set(range(3751, 3758)) | {3919, 3943, 3944, 3945} | set(range(3668, 3672)) | set(range(3684, 3687)) | {3782} | set(range(3784, 3793)) | set(range(3811, 3817)) | set(range(3881, 3891)) | {3778, 3783, 4025, 3946, 3947, 3733, 3734} | set(range(3736, 3740)) | set(range(3740, 3749)) | {3864} | {3713, 3717} | {3687} | {3699, 3700, 3900} | set(range(3865, 3874))

rows = []
for i in range(441):
    kid = 3585 + i
    if i < 79:
        sel, limits, helpt = 2, lim(0, 1), 7831
        wh = 0x1F if i in (6, 8, 38) else 0x0F
        wa = 0
    else:
        sel, limits = ARGS.get(kid, (0, 255))
        helpt = 8000 + i - 79
        wh = WHERE.get(kid, 0x0F)
        wa = WHERE_ARG.get(kid, 0)
    rows.append((sel, limits, helpt, wh, wa))

MESSAGES = [
    (9292, "Unknown macro keyword or range name"),
    (9296, "Invalid macro text"),
    (9297, "Missing macro command argument"),
    (9298, "Invalid macro command argument"),
    (9314, "A type suffix needs a value before it"),
    (9315, "A text is needed here"),
    (9324, "A number is needed here"),
    (9325, "FORBREAK outside a FOR loop"),
    (9452, "This command needs a selection"),
    (9458, "Macros cannot type this key"),
    (9605, "This key can only be used in Ready mode"),
    (10011, "Macro ended"),
]
# Texts of the country: the type-suffix letters (number, string).
COUNTRY = [
    (3584, "NS"),
]

def handler(name):
    if name == "?":
        return "MacroKwPause"
    if name in ("~", "{", "}"):
        return None
    return "MacroKw" + "".join(p.capitalize() for p in name.replace("?", "").split("-") if p)

FLOW = {"IF", "BRANCH", "RETURN", "QUIT", "RESTART", "FOR", "FORBREAK", "DISPATCH", "IFKEY", "ONERROR"}

import sys, os
root = sys.argv[1]
with open(os.path.join(root, "resources/z5wtxt1/3450-macro-keywords.txt"), "w") as f:
    f.write("# The macro keywords (3585 + index: key names 0-78, commands from 79).\n"
            "# Generated by tools/macrokw/gen.py.\n")
    for i, n in enumerate(names):
        f.write('%d "%s"\n' % (3585 + i, n))
    f.write("# The country's type-suffix letters of macro arguments (number, string).\n")
    for number, text in COUNTRY:
        f.write('%d "%s"\n' % (number, text))
    f.write("# Messages of the macro reader and its argument processor.\n")
    for number, text in MESSAGES:
        f.write('%d "%s"\n' % (number, text))
with open(os.path.join(root, "mainvlxw/command/macro/macro_table.inc"), "w") as f:
    f.write("// Generated by tools/macrokw/gen.py: the keyword records by index and the\n"
            "// type lists of the list selectors.\n")
    f.write("const MacroKeywordRecord kMacroKeywords[kKeywordCount] = {\n")
    for i, (sel, limits, helpt, wh, wa) in enumerate(rows):
        f.write("    {0x%03X, 0x%02X, %d, 0x%02X, %d},  // %d %s\n" % (sel, limits, helpt, wh, wa, i, names[i]))
    f.write("};\n\nconst uint16_t MacroKeyTable[kKeyNameCount] = {\n")
    for k in range(0, 79, 12):
        f.write("    " + ", ".join(str(c) for c in KEY_CODES[k:k + 12]) + ",\n")
    f.write("};\n\n")
    for li, types in enumerate(LISTS):
        f.write("constexpr uint16_t kTypeList%d[] = {%s};\n" % (li, ", ".join("0x%X" % t for t in types)))
    f.write("constexpr struct {\n  const uint16_t* types;\n  int length;\n} kTypeLists[] = {\n")
    for li, types in enumerate(LISTS):
        f.write("    {kTypeList%d, %d},\n" % (li, len(types)))
    f.write("};\n")
with open(os.path.join(root, "mainvlxw/include/macrokw.h"), "w") as f:
    f.write("// Generated by tools/macrokw/gen.py: the keyword handlers of the commands\n"
            "// (indexes 79-440), in index order. The flow keywords' handlers belong to the\n"
            "// macro reader; the others to the sheet and data commands. Each reads its\n"
            "// arguments through MacroArgs and answers 0 or a message number.\n"
            "#pragma once\n\n#include <cstdint>\n\n")
    f.write("#define MACRO_FLOW_HANDLERS(X) \\\n")
    fl = [(i, handler(n)) for i, n in enumerate(names) if i >= 79 and n in FLOW]
    f.write(" \\\n".join("  X(%d, %s)" % p for p in fl) + "\n\n")
    f.write("#define MACRO_COMMAND_HANDLERS(X) \\\n")
    ot = [(i, handler(n)) for i, n in enumerate(names) if i >= 79 and n not in FLOW and 3585 + i not in QUERY_IDS]
    f.write(" \\\n".join("  X(%d, %s)" % p for p in ot) + "\n\n")
    f.write("// Of those, the handlers the sheet and data commands build, and the ones\n"
            "// not built yet, which keep their stand-ins.\n")
    f.write("#define MACRO_BUILT_HANDLERS(X) \\\n")
    f.write(" \\\n".join("  X(%d, %s)" % p for p in ot if 3585 + p[0] in BUILT_IDS) + "\n\n")
    f.write("#define MACRO_STANDIN_HANDLERS(X) \\\n")
    f.write(" \\\n".join("  X(%d, %s)" % p for p in ot if 3585 + p[0] not in BUILT_IDS) + "\n\n")
    f.write("// The query assistant's commands: their handlers belong to the query library.\n")
    f.write("#define MACRO_QUERY_HANDLERS(X) \\\n")
    qt = [(i, handler(n)) for i, n in enumerate(names) if 3585 + i in QUERY_IDS]
    f.write(" \\\n".join("  X(%d, %s)" % p for p in qt) + "\n\n")
    f.write("// What the sheet commands' stand-in handlers keep of their last call: the\n"
            "// keyword id and the types and texts of its arguments.\n"
            "struct MacroKeywordCall {\n  int keywordId;\n  int count;\n  uint16_t types[31];\n  char texts[31][64];\n};\n"
            "int MacroKeywordCallRecord(int index);\nconst MacroKeywordCall& MacroKeywordLastCall();\n\n")
    f.write("#define MACRO_HANDLER_DECLARE(index, name) int name();\n")
    f.write("MACRO_FLOW_HANDLERS(MACRO_HANDLER_DECLARE)\nMACRO_COMMAND_HANDLERS(MACRO_HANDLER_DECLARE)\n"
            "MACRO_QUERY_HANDLERS(MACRO_HANDLER_DECLARE)\n")
    f.write("#undef MACRO_HANDLER_DECLARE\n")
print("lists", len(LISTS))
