CREATE TABLE [ScreenBackgroundMusic] (
  [ID] INTEGER PRIMARY KEY,
  [ScreenId] INTEGER,
  [MusicFileName] VARCHAR(255),
  [MusicData] BLOB
);
