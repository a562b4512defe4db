CREATE TABLE [RegionBaseInfo] (
  [ID] INTEGER PRIMARY KEY,
  [Name] VARCHAR(80),
  [X] INTEGER,
  [Y] INTEGER,
  [Width] INTEGER,
  [Height] INTEGER,
  [BorderStyle] tinyint,
  [BorderColor] bigint,
  [RotateMode] tinyint,
  [BackgroundMode] tinyint,
  [BackgroundImage] BLOB,
  [BackgroundImageFileName] VARCHAR(255),
  [BackgroundImageStyle] tinyint,
  [BackgroundColor] bigint,
  [LockMove] TINYINT
);
