CREATE TABLE [TemperatureRegionParams] (
  [ID] INTEGER PRIMARY KEY,
  [FontName] VARCHAR(80),
  [FontSize] INTEGER,
  [FontColor] BIGINT,
  [FontBold] TINYINT,
  [FontItalic] TINYINT,
  [FontUnderline] TINYINT,
  [Text] TEXT,
  [EnabledText] TINYINT,
  [Mode] INTEGER,
  [Delt] REAL,
  [NumberColor] BIGINT,
  [UnitColor] BIGINT,
  [TwoLine] TINYINT,
  [ModeText] TEXT
);
