CREATE TABLE [TextRegionParams] (
  [ID] INTEGER PRIMARY KEY,
  [HorzAlignment] INTEGER,
  [Style] INTEGER,
  [VertAlignment] INTEGER,
  [RtfLength] INTEGER,
  [Rtf] TEXT,
  [FontName] VARCHAR(80),
  [FontSize] INTEGER,
  [FontColor] BIGINT,
  [FontBold] TINYINT,
  [FontItalic] TINYINT,
  [FontUnderline] TINYINT,
  [FromMode] tinyint,
  [FromFile] varchar(255),
  [AutoUpdate] tinyint,
  [ContinuousLeft] tinyint,
  [ColorFile] varchar(255)
);
