CREATE TABLE [DisplayInfo] (
  [ID] INTEGER PRIMARY KEY,
  [OpenScreen] TINYINT,
  [Timing] DATETIME,
  [AutoBright] TINYINT,
  [BrightValue] INTEGER,
  [EnableAutoOpenScreen] TINYINT,
  [EnableAutoCloseScreen] TINYINT,
  [AutoOpenScreenTime] DATETIME,
  [AutoCloseScreenTime] DATETIME,
  [AutoOpenScreenBitControl] INTEGER,
  [AutoCloseScreenBitControl] INTEGER
);
