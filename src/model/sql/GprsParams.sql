CREATE TABLE [GprsParams] (
  [ID] INTEGER PRIMARY KEY,
  [ModemId] VARCHAR(25),
  [Ip] VARCHAR(60),
  [Port] INTEGER,
  [Account] VARCHAR(60),
  [Password] VARCHAR(60),
  [EnableAuth] TINYINT
);
