CREATE TABLE [NetWorkParams] (
  [ID] INTEGER PRIMARY KEY,
  [Ip] VARCHAR(60),
  [Port] INTEGER,
  [Gateway] VARCHAR(60),
  [SubnetMask] VARCHAR(60)
);
