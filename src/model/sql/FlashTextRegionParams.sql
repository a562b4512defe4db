CREATE TABLE [FlashTextRegionParams] (
  [ID] INTEGER PRIMARY KEY,
  [FontName] VARCHAR(80),
  [FontSize] INTEGER,
  [FontColor] BIGINT,
  [FontBold] TINYINT,
  [FontItalic] TINYINT,
  [FontUnderline] TINYINT,
  [Text] TEXT,
  [FontColorRandom] tinyint,
  [FontColorBitmap] BLOB,
  [RandomColors] TEXT
);
