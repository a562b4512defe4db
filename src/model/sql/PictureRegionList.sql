CREATE TABLE [PictureRegionList] (
  [ID] INTEGER PRIMARY KEY,
  [ProgramId] INTEGER,
  [FileType] tinyint
);
