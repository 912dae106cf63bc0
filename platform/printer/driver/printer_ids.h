// Resource numbers of the printer drivers' dialogs and texts, shared by
// their resource script and their code (only definitions: both read it).
#define IDD_SETUP 100
#define IDD_PRINTFILE 101
#define IDC_PAPER 110
#define IDC_PORTRAIT 111
#define IDC_LANDSCAPE 112
#define IDC_COPIES 113
#define IDC_SOURCE 114
#define IDC_DEVICE 115
#define IDC_FILENAME 120
#define IDS_PAPER_LETTER 1001
#define IDS_PAPER_LEGAL 1005
#define IDS_PAPER_A4 1009
#define IDS_PAPER_USER 1256
#define IDS_BIN_UPPER 2001
#define IDS_BIN_LOWER 2002
#define IDS_BIN_MANUAL 2004
#define IDS_BIN_AUTO 2007
#define IDS_BIN_TRACTOR 2008
#define IDS_SETUP_ON 3000
