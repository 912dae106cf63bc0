// Outside databases as the program sees them: the driver manager's entries,
// the tree of driver connections, databases and the outside tables that
// range names stand for, the mapping of driver results to messages, and the
// steps of the connection dialogue that the command tree, the data query
// assistant, add-ins and the macro commands share (the connection settings,
// the checks and opens, the lists offered at each step, the binding of a
// range name to a table and the periodic refresh of query results).
//
// The program never reads a database itself: everything goes through the
// driver manager's entries and the driver objects it hands out (dbdriver.h).
#pragma once

#include <dbdriver.h>

#include <cstdint>

struct ChainList;
struct NameItemData;

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

constexpr uint16_t kOdNoMemory = 9218;
constexpr uint16_t kOdNoDriver = 9222;            // no such driver, or none current
constexpr uint16_t kOdNoDatabases = 9253;
constexpr uint16_t kOdNoDatabase = 9254;
constexpr uint16_t kOdNoTables = 9255;
constexpr uint16_t kOdUnknownDatabase = 9259;
constexpr uint16_t kOdTableNotFound = 9260;
constexpr uint16_t kOdTextOneWord = 9261;
constexpr uint16_t kOdTextTwoWords = 9262;
constexpr uint16_t kOdNoDrivers = 9280;
constexpr uint16_t kOdNoDriverCurrent = 9281;
constexpr uint16_t kOdNameInvalid = 9305;
constexpr uint16_t kOdNameFilePart = 9322;
constexpr uint16_t kOdNotOutsideTable = 9323;
constexpr uint16_t kOdTooLong = 9333;
constexpr uint16_t kOdUnsupported = 9373;
constexpr uint16_t kOdUndoOn = 9448;
constexpr uint16_t kOdOutsideRef = 9484;
constexpr uint16_t kOdRefusedByCheck = 9493;
constexpr uint16_t kOdNoSuchText = 9525;
constexpr uint16_t kOdNameInUse = 9542;
constexpr uint16_t kOdConnectRefused = 9544;
constexpr uint16_t kOdEndOfRows = 10265;
constexpr uint16_t kOdUnlisted = 10252;
constexpr uint16_t kOdTableExists = 10273;
constexpr uint16_t kOdBadLogin = 10279;
constexpr uint16_t kOdEntryUnusable = 10281;
constexpr uint16_t kOdShownInBox = 11354;
constexpr uint16_t kOdReported = 3;

// Step answers that are not errors.
constexpr int kStepOpen = 2;           // the step's setting is empty
constexpr int kNeedUser = 65;
constexpr int kNeedPassword = 66;
constexpr int kNeedBoth = 67;
constexpr int kNeedRangeName = 68;

// ---------------------------------------------------------------------------
// The driver manager (started once as the GAB session)
// ---------------------------------------------------------------------------

struct DriverManagerTable {
  void* entries[kDmEntries];      // ordinal n at index n - 1
  GabHostRecord* context;         // the record the library was started with
};
// GabSessionEnsure: the driver manager loaded, bound and started; 0, or 3
// (the failure was shown), or 10 (memory).
int GabSessionEnsure();
// GabSessionClose: stops the driver manager and unloads it; 0 or its answer.
int GabSessionClose();
// The bound table; null while the session is not open.
const DriverManagerTable* GabDriverManager();

// ---------------------------------------------------------------------------
// The connection tree
// ---------------------------------------------------------------------------

struct OutsideChildren;
struct OutsideColumns;

// The head of every record of the tree. A record never moves; a record
// whose name is null is a free slot that the next record made reuses.
struct OutsideNodeHeader {
  char* name;
  char* second;
  OutsideNodeHeader* parent;
  uint16_t childCount;            // live children
  OutsideChildren* children;
  DriverObject* object;           // none for a table record
};

struct DriverConnectionRec : OutsideNodeHeader {
  uint16_t charset;               // word 22 of the driver's description
  char shortText[10];             // its short text, cut to fit
};

struct DatabaseConnectionRec : OutsideNodeHeader {
  uint16_t transactionOpen;
  uint8_t* capabilities;          // kCapabilitiesSize bytes, owned
  uint16_t listIndex;             // the chosen entry of the description's texts
};

struct OutsideTableRec : OutsideNodeHeader {
  NameItemData* nameItem;         // the range name that refers to it
  OutsideTableId* id;             // owned, with its texts
  OutsideColumns* columns;        // copies of the column names; null until needed
  uint32_t reference;             // the value the range name holds
  int16_t nameFile;               // the file of that range name
};
// The range name that still stands for the table (the name found again by
// its text and value: an undone definition leaves none), or null.
NameItemData* OutsideTableNameItem(const OutsideTableRec* table);

OutsideNodeHeader* OutsideRootGet();
DriverConnectionRec* OutsideCurrentDriver();
DatabaseConnectionRec* OutsideCurrentDatabase();
// Live children of a record, in order (for walks and tests).
int OutsideChildCount(const OutsideNodeHeader* parent);
OutsideNodeHeader* OutsideChildAt(const OutsideNodeHeader* parent, int index);   // null for a free slot

// NamedListSelect: the root's child of that name (first live one for null)
// becomes the current driver connection; it, or null.
DriverConnectionRec* NamedListSelect(const char* name);
OutsideNodeHeader* NamedListFind(const OutsideNodeHeader* record, const char* name);
// DatabaseConnectionSelect: the same among the current driver's databases.
DatabaseConnectionRec* DatabaseConnectionSelect(const char* name);
OutsideTableRec* OutsideTableFind(const char* name);

// OutsideNodeAdd: a record under the parent with copies of the names (the
// first free slot reused); null when memory runs out.
OutsideNodeHeader* OutsideNodeAdd(OutsideNodeHeader* parent, OutsideNodeHeader* record, const char* name,
                                  const char* second);
void OutsideNodeRemove(OutsideNodeHeader* parent, OutsideNodeHeader* record);

// The table record a reference value designates, or null.
OutsideTableRec* OutsideTableOfReference(uint32_t value);
// OutsideTableDatabase: the table's database record.
inline DatabaseConnectionRec* OutsideTableDatabase(const OutsideTableRec* t) {
  return static_cast<DatabaseConnectionRec*>(t->parent);
}
inline DriverConnectionRec* OutsideDatabaseDriver(const DatabaseConnectionRec* d) {
  return static_cast<DriverConnectionRec*>(d->parent);
}

// ---------------------------------------------------------------------------
// Results, errors, transactions, column names
// ---------------------------------------------------------------------------

// DriverResultMessage: the message of a driver result (3 and 11354 as they
// are); the driver's own text, when it has one, is shown here and 3 (or
// 11354 under a dialog) answered.
int DriverResultMessage(int code, DriverConnectionRec* driver, DatabaseConnectionRec* database);
// DriverResultCodeMessage: the table alone (10252 for an unlisted code).
int DriverResultCodeMessage(int code);
void DriverErrorShow(DriverObject* connection, const DriverErrorInfo* info);
// Whether an error box rather than the message line takes driver texts: a
// modal dialog of the program is open, or the data query assistant drives.
bool OutsideErrorsInBox();

int DatabaseTransactionEnd(DatabaseConnectionRec* database, int rollBack);
int DatabaseChangeDone(DatabaseConnectionRec* database, int result);

int OutsideColumnsLoad(OutsideTableRec* table);
void OutsideColumnsFree(OutsideTableRec* table);
int OutsideColumnAdd(OutsideTableRec* table, const char* text);
int OutsideColumnsRefresh(uint32_t value);   // host service 773
// The cached column names (after OutsideColumnsLoad), for the catalogue users.
int OutsideColumnCount(const OutsideTableRec* table);
const char* OutsideColumnName(const OutsideTableRec* table, int index);

// OutsideTableRefText: the reference as "driver database [owner] table
// [remarks]" within 80 bytes with its terminator; its length.
int OutsideTableRefText(uint32_t value, char* out80);
// A 16-byte-room copy of the table's identification, and the catalog
// positioned on the table with it; the mapped result.
void OutsideTableIdCopy(OutsideTableId* out, const OutsideTableRec* table);
int OutsideTableSelect(DriverObject* database, const OutsideTableRec* table, void* catalog);

// ---------------------------------------------------------------------------
// The connection dialogue
// ---------------------------------------------------------------------------

constexpr int kSettingText = 81;       // 80 characters and the terminator
constexpr int kSettingLogin = 40;

struct ConnectionSettings {
  char driver[kSettingText];
  char database[kSettingText];
  char owner[kSettingText];
  char table[kSettingText];
  char driverUser[kSettingLogin];
  char driverPassword[kSettingLogin];
  char databaseUser[kSettingLogin];
  char databasePassword[kSettingLogin];
};
const ConnectionSettings& OutsideSettings();
const char* ConnectionText();
uint16_t ConnectionStep();

// Start-up, and the state forgotten (every record released, the settings
// wiped) at exit.
void OutsideDbStateInit();
void DbConnectionsClose();

int ConnectionTextSet(const char* text);      // 1034
void ConnectionTextPrefix(char* out81);
int DriverListCheck();                        // 1035
int DriverSettingSelect();
int DriverCheck();                            // 1030
int DriverConnect();                          // 1031
void DriverDisconnect();
int DatabaseSettingStep();
int DatabaseCheck();
int DatabaseOpen();                           // 1027
void DatabaseClose();
int TableSettingStep();
int DriverNeedsUser();
int DriverNeedsPassword();
int DatabaseNeedsUser();
int DatabaseNeedsPassword();
int DriverUserSet(const char* text);          // 1040
int DriverPasswordSet(const char* text);      // 1039
int DatabaseUserSet(const char* text);        // 1038
int DatabasePasswordSet(const char* text);    // 1037
int RangeNameCheck(const char* text);         // 771
int TableNameAsRangeName(char* out81);        // 772
int TableExistsCheck(int* found);
int TableMustNotExist();                      // 1026
int UseTable(const char* rangeName);          // 1021
void OutsideTableRelease(OutsideTableRec* table);
void OutsideTableDetach(OutsideTableRec* table);

// The pick list of the current step: items of two texts back to back.
constexpr uint16_t kPickItemSize = 162;
int PickListBuild(int kind);
ChainList* PickListGet();
int PickListCount();
const char* PickListText(int index);
int PickListItemText(char* out, int index);
int PickListStatus();
int OpenConnectionList(ChainList** list);
int DescriptionChoose(const char* value);     // 1036 (the value as text)
int OutsideRefRefuse(uint32_t value, uint8_t kind);

int RememberedTableSet(uint32_t value);       // 770
uint32_t RememberedTable();
int RememberedTableRelease();                 // 1020
int OutsideTableNameRelease(uint32_t value);  // 769
int OutsideNameCheck(char* text);

// The record of request 11 (and 17) of the sheet view request service.
struct ConnectSequenceRecord {
  char* text;                 // at most 256 characters; rewritten on return
  const char* user;
  const char* password;
  char* rangeName;            // emptied on return when not acceptable
  uint16_t stopStep;          // 0 all; 1, 2, 3 stop after that step
  uint16_t reportStep;        // the step reported when stopping there
  uint16_t tableMustNotExist;
  uint16_t stepReached;       // out
  ChainList* pickList;        // out: the list of that step (the caller frees it)
  uint16_t stopped;           // out
};
int ConnectSequence(ConnectSequenceRecord* record);     // request 11
int SequenceNameCheck(ConnectSequenceRecord* record);   // request 17

// Refresh of query results over outside tables.
int RefreshIntervalSet(uint16_t seconds);     // 251
uint16_t RefreshIntervalGet();                // 252
int RefreshTicksSet();                        // 1043
int RefreshStart();                           // 846
void RefreshStop();
uint16_t RefreshTask();                       // scheduler task 10

// The host services of the outside layer into the service table.
void OutsideServicesRegister();

// The login the driver and database steps ask for when a password is
// missing: the password-only or the user-and-password dialog, with the
// context line below when there is one; 0 OK, 300 Cancel. The buffers hold
// kSettingLogin bytes.
int DataLoginDialog(char* password, char* user, int askUser);
extern const char* DataSourceText;
// The database code's own dialog window while a login is asked over it
// (disabled meanwhile): the login dialog's owner; else 0, the frame.
extern uint16_t LoginOwnerWindow;
// DriverLoginAsk: asks for what is marked missing (nothing unless the
// password is), into the driver (database: DatabaseLoginAsk) settings.
int DriverLoginAsk(uint16_t* passwordMissing, uint16_t* userMissing);
int DatabaseLoginAsk(uint16_t* passwordMissing, uint16_t* userMissing);
