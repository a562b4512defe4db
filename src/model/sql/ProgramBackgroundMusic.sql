CREATE TABLE [ProgramBackgroundMusic] (
  [ID] INTEGER PRIMARY KEY,
  [ProgramId] INTEGER,
  [MusicFileName] VARCHAR(255),
  [MusicData] BLOB
);
