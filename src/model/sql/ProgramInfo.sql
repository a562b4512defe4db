CREATE TABLE [ProgramInfo] (
  [ID] INTEGER PRIMARY KEY,
  [ScreenId] INTEGER,
  [Name] VARCHAR(80),
  [Mode] TINYINT,
  [FlashBorderId] INTEGER,
  [ProgramParamId] INTEGER
);
