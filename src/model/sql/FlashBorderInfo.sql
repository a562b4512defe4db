CREATE TABLE [FlashBorderInfo] (
  [ID] INTEGER PRIMARY KEY,
  [Enabled] TINYINT,
  [Style] INTEGER,
  [StyleIndex] INTEGER,
  [Speed] INTEGER,
  [Direction] INTEGER
);
